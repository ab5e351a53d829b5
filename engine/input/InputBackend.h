// A device source of input events: the window's backend turns its platform events into Input calls.
#pragma once

namespace prowl {

class Input;

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Called at the start of every frame, before the pending events are turned into the frame's state.
  // Pushes what happened since the last call: input.keyEvent, mouseButtonEvent, mouseMoveEvent, mouseWheelEvent,
  // touchEvent, gamepadButtonEvent, gamepadAxisEvent, gamepadDisconnected, focusLost, setWindowSize.
  virtual void poll(Input& input) = 0;
};

}  // namespace prowl
