// The look pad.
#include "packages/touch/TouchLookPad.h"

#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void TouchLookPad::describe(TypeBuilder<TouchLookPad>& t) {
  t.name("TouchLookPad");
  t.base<TouchControl>();
  t.field("acceptsMouse", &TouchLookPad::acceptsMouse, false);
  t.field("horizontalAxis", &TouchLookPad::horizontalAxis, std::string("Mouse X"));
  t.field("verticalAxis", &TouchLookPad::verticalAxis, std::string("Mouse Y"));
  t.field("sensitivity", &TouchLookPad::sensitivity, 0.1f);
}

void TouchLookPad::movedTo(const PointerEventData& e) {
  Input* in = input();
  if (!in || holder() < 0) return;
  if (!in->setVirtualAxis(holder(), horizontalAxis, e.delta.x * sensitivity))
    reportOnce("unknown axis \"" + horizontalAxis + "\"");
  if (!in->setVirtualAxis(holder(), verticalAxis, e.delta.y * sensitivity))
    reportOnce("unknown axis \"" + verticalAxis + "\"");
}

}  // namespace prowl
