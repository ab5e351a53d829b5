// Advancing animators and caching their controllers.
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerLoader.h"
#include "engine/core/DataError.h"
#include "engine/core/Engine.h"

namespace prowl {

namespace {
// Names come from scene data; keep them to plain file names inside the animators folder.
bool plainName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ' ';
  });
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimationSystem::controller(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  const std::string file = "animators/" + name + ".json";
  if (!plainName(name))
    throw DataError(file, "", "a controller name of letters, digits, '_', '-' or '.' (not \"" + name + "\")");
  const auto path = engine_ ? engine_->assetPath(file) : std::filesystem::path(file);
  if (!std::filesystem::exists(path)) throw DataError(file, "", "an existing animator controller (" + name + ")");
  auto ctl = AnimatorControllerLoader::fromFile(path);
  cache_[name] = ctl;
  return ctl;
}

void AnimationSystem::addController(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
  cache_[name] = std::move(controller);
}

void AnimationSystem::add(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
  auto it = std::find(animators_.begin(), animators_.end(), &animator);
  if (it == animators_.end()) return;
  if (advancing_)
    *it = nullptr;  // compacted once the pass is over
  else
    animators_.erase(it);
}

std::size_t AnimationSystem::animatorCount() const {
  return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::advance(Engine& engine) {
  const float dt = engine.time().deltaTime;
  advancing_ = true;
  // Clip events may enable further animators; they start advancing next frame.
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    engine.world().guarded(*a, "animator advance", [&] { a->advance(dt); });
  }
  advancing_ = false;
  std::erase(animators_, nullptr);
}

}  // namespace prowl
