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
  t.field("sensitivity", &TouchLookPad::sensitivity);
}

void TouchLookPad::movedTo(const PointerEventData& e) {
  Input* in = input();
  if (!in || holder() < 0) return;
  if (!in->addVirtualMotion(horizontalAxis, e.delta.x * sensitivity))
    reportOnce("unknown look axis \"" + horizontalAxis + "\"");
  if (!in->addVirtualMotion(verticalAxis, e.delta.y * sensitivity))
    reportOnce("unknown look axis \"" + verticalAxis + "\"");
}

}  // namespace prowl
