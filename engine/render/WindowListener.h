// What the window reports while it pumps its events, in engine terms (no SDL types).
// Positions are window pixels with y down.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace prowl {

class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void onQuit() {}
  virtual void onResize(glm::ivec2 /*windowPixels*/) {}
  virtual void onFocusLost() {}
  // Keys the engine has no code for are not reported. Repeats of a held key are not reported.
  virtual void onKey(Key /*key*/, bool /*down*/) {}
  virtual void onMouseButton(int /*button 0 left, 1 right, 2 middle*/, bool /*down*/, glm::vec2 /*position*/) {}
  virtual void onMouseMove(glm::vec2 /*position*/, glm::vec2 /*delta*/) {}
  virtual void onMouseWheel(glm::vec2 /*steps, y up*/) {}
  virtual void onTouch(std::int64_t /*finger*/, TouchAction /*action*/, glm::vec2 /*position*/) {}
  virtual void onGamepadButton(GamepadButton /*button*/, bool /*down*/) {}
  virtual void onGamepadAxis(GamepadAxis /*axis*/, float /*value*/) {}
  virtual void onGamepadRemoved() {}
};

}  // namespace prowl
