// An on-screen button that holds a key (F, H, P, LeftShift…) or a named button ("Jump") down for as
// long as a finger is on it, so went-down, held and went-up read as for the keyboard.
#pragma once

#include <string>

#include "engine/input/Key.h"
#include "packages/touch/TouchControl.h"

namespace prowl {

class TouchButton : public TouchControl {
 public:
  static void describe(TypeBuilder<TouchButton>& t);

  Key key = Key::None;
  std::string button;  // a named input button; may be given with or instead of the key

 protected:
  void awake() override;
  void pressedAt(const PointerEventData& e) override;
  void released() override;

 private:
  void hold(bool down);
};

}  // namespace prowl
