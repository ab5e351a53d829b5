// The look pad.
#include "packages/touch/TouchLookPad.h"

#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Passes each drag's delta, times the sensitivity, to two axes as motion. It keeps nothing between
// drags, so a finger at rest adds no motion and release has nothing to reset here.
void TouchLookPad::describe(TypeBuilder<TouchLookPad>& t) {
  t.name("TouchLookPad");
  t.base<TouchControl>();
  t.field("acceptsMouse", &TouchLookPad::acceptsMouse);
  t.field("horizontalAxis", &TouchLookPad::horizontalAxis);
  t.field("verticalAxis", &TouchLookPad::verticalAxis);
  t.field("sensitivity", &TouchLookPad::sensitivity);
}

void TouchLookPad::movedTo(const PointerEventData& e) {
  Input* in = input();
  // The motion calls take no holder; this check just drops drags while the control has none.
  if (!in || holder() < 0) return;
  if (!in->addVirtualMotion(horizontalAxis, e.delta.x * sensitivity))
    reportOnce("unknown look axis \"" + horizontalAxis + "\"");
  if (!in->addVirtualMotion(verticalAxis, e.delta.y * sensitivity))
    reportOnce("unknown look axis \"" + verticalAxis + "\"");
}

}  // namespace prowl
