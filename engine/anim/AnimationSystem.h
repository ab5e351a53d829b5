// Frame step 7 for animators: advances every active animator by scaled time, and keeps the
// controllers loaded from assets/animators so each file is read once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentList.h"
#include "engine/core/EngineSystem.h"

namespace prowl {

class Animator;

class AnimationSystem : public EngineSystem {
 public:
  int order() const override { return systemOrder::Animation; }
  void attach(Engine& engine) override { engine_ = &engine; }
  void advance(Engine& engine) override;

  // The controller of assets/animators/<name>.json, loaded on first use; throws DataError.
  std::shared_ptr<const AnimatorController> controller(const std::string& name);
  // Tests and tools may supply controllers without files.
  void addController(const std::string& name, std::shared_ptr<const AnimatorController> controller);

  void add(Animator& animator);
  void remove(Animator& animator);
  std::size_t animatorCount() const;

 private:
  Engine* engine_ = nullptr;
  ComponentList<Animator> animators_;  // enabled ones, in the order they were enabled
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache_;
};

}  // namespace prowl
