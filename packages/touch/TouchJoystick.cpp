// The on-screen stick.
#include "packages/touch/TouchJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiLayout.h"

namespace prowl {

// Turns a pointer position into a vector no longer than 1, places the knob to match and feeds x
// and y to two input axes. Press and drag both go through follow(), while release zeroes the value
// and feeds that, so the axes don't keep the last deflection.
void TouchJoystick::describe(TypeBuilder<TouchJoystick>& t) {
  t.name("TouchJoystick");
  t.base<TouchControl>();
  t.field("acceptsMouse", &TouchJoystick::acceptsMouse);
  t.field("horizontalAxis", &TouchJoystick::horizontalAxis);
  t.field("verticalAxis", &TouchJoystick::verticalAxis);
  t.field("radius", &TouchJoystick::radius);
  t.field("deadZone", &TouchJoystick::deadZone);
  t.field("knob", &TouchJoystick::knob);
  t.property("value", [](const TouchJoystick& j) { return j.value(); });
  t.check([](TouchJoystick& j, const ReadContext& where) {
    if (j.radius < 0) where.at("radius").fail("a radius of 0 (half the control's rectangle) or more");
    // Negating the range test makes NaN fail too.
    if (!(j.deadZone >= 0 && j.deadZone < 1)) where.at("deadZone").fail("a dead zone from 0 to below 1");
  });
}

void TouchJoystick::follow(glm::vec2 position) {
  auto placed = UiLayout::placeNow(gameObject());
  if (!placed) {
    reportOnce("needs to be under a Canvas");
    return;
  }
  const Rect r = placed->worldRect();
  const float reach = radius > 0 ? radius : std::min(r.width, r.height) * 0.5f;
  if (!(reach > 0)) return;
  // With a reach of 50, an offset of (30, 40) gives (0.6, 0.8); (60, 80) has length 2 and is cut
  // back to the same value.
  glm::vec2 v = (position - r.center()) / reach;
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len > 1) v /= len;
  // The value isn't rescaled past the dead zone: at 0.1 it steps from 0 straight to 0.1. Clamping
  // to 0.99 keeps full deflection working whatever code sets.
  if (len < std::clamp(deadZone, 0.0f, 0.99f)) v = {0, 0};
  value_ = v;
  if (RectTransform* k = knob.get()) k->anchoredPosition = v * reach;
  feed();
}

void TouchJoystick::released() {
  value_ = {0, 0};
  if (RectTransform* k = knob.get()) k->anchoredPosition = {0, 0};
  feed();
}

void TouchJoystick::feed() {
  Input* in = input();
  if (!in || holder() < 0) return;
  if (!in->setVirtualAxis(holder(), horizontalAxis, value_.x)) reportOnce("unknown axis \"" + horizontalAxis + "\"");
  if (!in->setVirtualAxis(holder(), verticalAxis, value_.y)) reportOnce("unknown axis \"" + verticalAxis + "\"");
}

}  // namespace prowl
