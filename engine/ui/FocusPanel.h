// A menu panel that keyboard and gamepad can work: arrows, d-pad and left stick move a visible focus
// between its controls, confirm presses the focused one and back runs the panel's back action.
// The top-most active panel (in draw order) takes the keys; with none active, keys reach no widget.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/scene/Binding.h"

namespace prowl {

template <class T>
class TypeBuilder;

class FocusPanel : public Behaviour {
 public:
  static void describe(TypeBuilder<FocusPanel>& t);

  Ref<GameObject> firstSelected;  // focused when the panel opens; its first control when unset
  bool wrap = false;              // moving past the last control comes round to the first
  Event<> onBack;                 // the keys and gamepad buttons below; nothing happens when empty
  // What runs the back action. A panel whose own behaviour reads Escape leaves it out, so one press
  // does not go back twice; a hunt's display takes Start rather than B, which attacks there.
  std::vector<Key> backKeys{Key::Escape};
  std::vector<GamepadButton> backButtons{GamepadButton::B};
  Color focusColor{1, 0.86f, 0.35f, 1};  // the frame drawn around the focused control
  // A play display: while it shows and nothing else on screen takes presses, the window captures
  // the pointer for looking; its own controls are reached by their keys, or by a click once freed.
  bool pointerLook = false;

  // The control that had the focus when another panel covered this one; forgotten when it closes.
  GameObject* lastFocused() const { return lastFocused_.get(); }
  void rememberFocus(GameObject* o) { lastFocused_.reset(o); }
  int openings() const { return openings_; }  // times enabled: tells a panel opened again

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  Ref<GameObject> lastFocused_;
  int openings_ = 0;
};

}  // namespace prowl
