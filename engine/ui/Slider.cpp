// Sliders: clamping, rounding and change reports.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Keeps a number inside a range and reports when it changes. Direct values, normalised values and
// pointer positions all end in set(), which clamps through clampValue(), stores, and then raises
// the event. Reads clamp again, so value() obeys the current range and rounding even if the stored
// field does not yet.
void Slider::describe(TypeBuilder<Slider>& t) {
  t.name("Slider");
  t.base<Selectable>();
  t.field("minValue", &Slider::minValue_);
  t.field("maxValue", &Slider::maxValue_);
  t.field("wholeNumbers", &Slider::wholeNumbers_);
  t.field("value", &Slider::value_);
  t.field("direction", &Slider::direction);
  t.field("fillRect", &Slider::fillRect);
  t.field("handleRect", &Slider::handleRect);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue);
  t.op("SetValue", &Slider::setValue);
  // Loaded data must have its bounds in order, though the setters accept either order and
  // clampValue() swaps them.
  t.check([](Slider& s, const ReadContext& where) {
    if (s.minValue_ > s.maxValue_) where.at("maxValue").fail("a maximum of at least minValue");
  });
}

void Slider::awake() {
  // Data may give a value outside its range; it starts clamped, without a change report.
  value_ = clampValue(value_);
}

float Slider::clampValue(float v) const {
  float lo = std::isfinite(minValue_) ? minValue_ : 0.0f;
  float hi = std::isfinite(maxValue_) ? maxValue_ : lo;
  if (lo > hi) std::swap(lo, hi);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) {
    v = std::nearbyint(v);  // halves go to the even neighbour
    // A range with fractional ends keeps the rounded value inside it where a whole number fits.
    if (v < lo && std::ceil(lo) <= hi) v = std::ceil(lo);
    if (v > hi && std::floor(hi) >= lo) v = std::floor(hi);
  }
  return v;
}

void Slider::set(float v, bool notify) { set(v, notify, value()); }

// The caller passes the earlier value because value() already reflects a changed range. NaN leaves
// the slider as it was; an infinite value becomes the low bound. The value is stored before
// listeners run, so they can read it back.
void Slider::set(float v, bool notify, float before) {
  if (std::isnan(v)) return;
  const float after = clampValue(v);
  value_ = after;
  if (after != before && notify) onValueChanged.raise(engine().log(), after);
}

float Slider::normalizedValue() const {
  // An empty range, or one too wide for a float, has no usable divisor and reads as 0.
  if (maxValue_ == minValue_ || !std::isfinite(maxValue_ - minValue_)) return 0;
  return (value() - minValue_) / (maxValue_ - minValue_);
}

void Slider::setNormalizedValue(float n) {
  if (!std::isfinite(n)) return;
  n = std::clamp(n, 0.0f, 1.0f);
  setValue(minValue_ + (maxValue_ - minValue_) * n);
}

void Slider::setMinValue(float v) {
  if (!std::isfinite(v)) return;
  const float before = value();
  minValue_ = v;
  set(before, true, before);
}

void Slider::setMaxValue(float v) {
  if (!std::isfinite(v)) return;
  // Read before the bound changes: lowering the maximum from 10 to 5 with the value at 8 then
  // compares 5 with 8 and reports 5.
  const float before = value();
  maxValue_ = v;
  set(before, true, before);
}

void Slider::setWholeNumbers(bool on) {
  const float before = value();
  wholeNumbers_ = on;
  set(before, true, before);
}

void Slider::setValueFromPointer(glm::vec2 position, const Rect& area) {
  const float extent = horizontal() ? area.width : area.height;
  if (!(extent > 0)) return;
  float n = horizontal() ? (position.x - area.x) / extent : (position.y - area.y) / extent;
  n = std::clamp(n, 0.0f, 1.0f);
  // A pointer 50 into a 200 wide area gives 0.25, or 0.75 when the slider runs right to left.
  setNormalizedValue(reversed() ? 1 - n : n);
}

}  // namespace prowl
