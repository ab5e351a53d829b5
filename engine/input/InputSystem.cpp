// Samples input once per frame: backend events, pointers, pointer stages, then keys and axes.
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Engine.h"

namespace prowl {

void InputSystem::attach(Engine&) {}

void InputSystem::beginFrame(Engine& engine) {
  if (backend_) backend_->poll(input_);
  // The engine sets this frame's real time before input is sampled.
  const float dt = engine.time().unscaledDeltaTime;
  input_.beginPointers(dt);
  for (PointerStage* s : stages_) {
    try {
      s->processPointers(engine, input_);
    } catch (const std::exception& e) {
      engine.log().error(std::string("Exception while handling pointers: ") + e.what());
    }
  }
  input_.finishControls();
}

void InputSystem::shutdown(Engine&) {
  stages_.clear();
  backend_.reset();
}

void InputSystem::addPointerStage(PointerStage* stage) {
  if (stage && std::find(stages_.begin(), stages_.end(), stage) == stages_.end()) stages_.push_back(stage);
}

void InputSystem::removePointerStage(PointerStage* stage) { std::erase(stages_, stage); }

}  // namespace prowl
