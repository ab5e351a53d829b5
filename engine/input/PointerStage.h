// A step of the input frame that sees this frame's pointers before keys, buttons and axes are
// settled, so that what it sets (on-screen controls, widget presses) counts in the same frame.
#pragma once

namespace prowl {

class Engine;
class Input;

class PointerStage {
 public:
  virtual ~PointerStage() = default;
  virtual void processPointers(Engine& engine, Input& input) = 0;
};

}  // namespace prowl
