// Look-axis scales for the player's camera.
#include "game/player/LookSensitivity.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// While enabled, replaces the look scales in the shared input settings with its own, and writes
// the saved ones back when disabled. Saving comes before overwriting, or the old scales would be
// lost.
void LookSensitivity::describe(TypeBuilder<LookSensitivity>& t) {
  t.name("LookSensitivity");
  t.field("mouse", &LookSensitivity::mouse, 12.0f);
  t.field("stick", &LookSensitivity::stick, 150.0f);
}

void LookSensitivity::onEnable() {
  InputSystem* input = engine().system<InputSystem>();
  if (!input) return;
  InputSettings& s = input->input().settings();
  savedMouse_ = s.mouseSensitivity;
  savedStick_ = s.lookStickSensitivity;
  s.mouseSensitivity = mouse;
  s.lookStickSensitivity = stick;
  applied_ = true;
}

void LookSensitivity::onDisable() {
  InputSystem* input = engine().system<InputSystem>();
  // Without a successful onEnable the saved scales are still 0, and writing them would deaden the
  // look axes.
  if (!applied_ || !input) return;
  InputSettings& s = input->input().settings();
  s.mouseSensitivity = savedMouse_;
  s.lookStickSensitivity = savedStick_;
  applied_ = false;
}

}  // namespace prowl
