// Shared pointer tracking and input holders of on-screen controls.
#include "packages/touch/TouchControl.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Ties a control to one pointer and one input holder. Enabling acquires the holder, a pointer down
// claims the control, and drags and the release count for that pointer alone; derived classes act
// in pressedAt(), movedTo() and released().
void TouchControl::describe(TypeBuilder<TouchControl>& t) {
  t.name("TouchControl");
  t.property("pressed", [](const TouchControl& c) { return c.pressed(); });
}

Input* TouchControl::input() const {
  auto* s = engine().system<InputSystem>();
  return s ? &s->input() : nullptr;
}

void TouchControl::reportOnce(const std::string& what) {
  // One flag covers every message, so a control logs just its first problem.
  if (reported_) return;
  reported_ = true;
  engine().log().error(type().name() + " on " + gameObject().path() + ": " + what);
}

void TouchControl::onEnable() {
  Input* in = input();
  if (!in) {
    reportOnce("no input system is installed");
    return;
  }
  holder_ = in->acquireHolder();
  if (holder_ < 0) reportOnce("too many on-screen controls; this one does nothing");
}

void TouchControl::onDisable() {
  // A control disabled under a finger gets no later pointer up that could end the press.
  // released() must run before holder_ becomes -1, because TouchButton's hold() does nothing
  // without a holder.
  if (pointer_ != kNoPointer) {
    pointer_ = kNoPointer;
    released();
  }
  if (Input* in = input(); in && holder_ >= 0) in->releaseHolder(holder_);
  holder_ = -1;
}

void TouchControl::onPointerDown(const PointerEventData& e) {
  if (pointer_ != kNoPointer || holder_ < 0) return;  // a second finger on a held control changes nothing
  pointer_ = e.pointerId;
  pressedAt(e);
}

void TouchControl::onDrag(const PointerEventData& e) {
  if (e.pointerId == pointer_) movedTo(e);
}

void TouchControl::onPointerUp(const PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  // Cleared before released() runs, so the control is already free for another finger.
  pointer_ = kNoPointer;
  released();
}

}  // namespace prowl
