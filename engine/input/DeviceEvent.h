// One event from an input device (keyboard, mouse, touch, gamepad, window), as Input receives it:
// enough to record a run and feed the same events again.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

namespace prowl {

struct DeviceEvent {
  enum class Kind {
    WindowSize,       // a = pixels
    Key,              // code = Key, down
    MouseButton,      // code = button, down
    MouseButtonAt,    // code = button, down, a = position
    MouseMove,        // a = position, b = delta
    Touch,            // finger, code = TouchAction, a = position
    GamepadButton,    // code = GamepadButton, down
    GamepadAxis,      // code = GamepadAxis, value
    GamepadRemoved,   //
    FocusLost,        //
    PointerCaptured,  // down = captured
    MouseWheel,       // a = notches (x right, y up)
  };
  static constexpr int kKindCount = 12;

  Kind kind = Kind::Key;
  int code = 0;
  bool down = false;
  glm::vec2 a{0, 0};
  glm::vec2 b{0, 0};
  float value = 0;
  std::int64_t finger = 0;
};

}  // namespace prowl
