// The controls page of the settings: each action with its keys, gamepad controls and on-screen
// control, read from the input bindings and the player controller's action keys, so the page shows
// what the game really listens to.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/Key.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Input;
class Text;

class ControlsPage : public Behaviour {
 public:
  static void describe(TypeBuilder<ControlsPage>& t);

  // One column each, a line per action.
  Ref<Text> actions;
  Ref<Text> keyboard;
  Ref<Text> gamepad;
  Ref<Text> touch;

  struct Row {
    std::string action, keyboard, gamepad, touch;
  };
  static std::vector<Row> rows(const Input& input);
  // "LeftShift" reads "Left Shift", "UpArrow" reads "Up".
  static std::string keyLabel(Key key);

 protected:
  void onEnable() override;
};

}  // namespace prowl
