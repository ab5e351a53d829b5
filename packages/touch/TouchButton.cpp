// The on-screen button.
#include "packages/touch/TouchButton.h"

#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Turns a touch on the control into a held virtual key, a named button or both. Press and release
// both go through hold(), which writes under the holder number the base class obtained on enable.
void TouchButton::describe(TypeBuilder<TouchButton>& t) {
  t.name("TouchButton");
  t.base<TouchControl>();
  t.field("acceptsMouse", &TouchButton::acceptsMouse);
  t.field("key", &TouchButton::key);
  t.field("button", &TouchButton::button);
}

void TouchButton::awake() {
  if (key == Key::None && button.empty()) reportOnce("has neither a key nor a button to press");
  if (Input* in = input(); in && !button.empty() && !in->hasButton(button))
    reportOnce("unknown button \"" + button + "\"");
}

void TouchButton::pressedAt(const PointerEventData&) { hold(true); }

void TouchButton::released() { hold(false); }

void TouchButton::hold(bool down) {
  Input* in = input();
  // A negative holder means none was obtained, so there is nothing to press under.
  if (!in || holder() < 0) return;
  if (key != Key::None) in->setVirtualKey(holder(), key, down);
  if (!button.empty()) in->setVirtualButton(holder(), button, down);
}

}  // namespace prowl
