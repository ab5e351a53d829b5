// Samples input once per frame: backend events, pointers, pointer stages, then keys and axes.
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/store/StoreSystem.h"

namespace prowl {

void InputSystem::attach(Engine& engine) { engine_ = &engine; }

LookSettings InputSystem::lookSettings() const {
  LookSettings s;
  s.invert = input_.settings().invertLook;
  s.sensitivity = input_.settings().lookSensitivity;
  return s;
}

void InputSystem::applyLookSettings(const LookSettings& settings) {
  const LookSettings s = settings.clamped();
  input_.settings().invertLook = s.invert;
  input_.settings().lookSensitivity = s.sensitivity;
}

void InputSystem::setLookSettings(const LookSettings& settings) {
  applyLookSettings(settings);
  lookSettingsRead_ = true;  // what the player chose wins over what the store held
  if (auto* store = engine_ ? engine_->system<StoreSystem>() : nullptr) settings.write(store->store());
}

void InputSystem::beginFrame(Engine& engine) {
  if (!lookSettingsRead_) {
    // On the first frame rather than at attach: the store may be installed after input.
    lookSettingsRead_ = true;
    if (auto* store = engine.system<StoreSystem>()) applyLookSettings(LookSettings::read(store->store()));
  }
  if (feed_) {
    if (backend_) backend_->poll(ignored_);
    ignored_.beginFrame(0);
    feed_(input_);
  } else if (backend_) {
    backend_->poll(input_);
  }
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
