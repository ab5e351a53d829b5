// Advancing animators and caching their controllers.
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerLoader.h"
#include "engine/core/DataError.h"
#include "engine/core/Engine.h"

namespace prowl {

namespace {
// Names come from scene data; keep them to plain file names inside the animators folder.
bool plainName(const std::string& name) {
  // Single dots are fine but two in a row are refused, so "deer.v2" passes while "a..b" does not.
  // Slashes and backslashes fail the character test below.
  if (name.empty() || name.find("..") != std::string::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ' ';
  });
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimationSystem::controller(const std::string& name) {
  // The lookup comes before the name check, so a controller given to addController is found under
  // whatever name it was stored and needs no file.
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  const std::string file = "animators/" + name + ".json";
  if (!plainName(name))
    throw DataError(file, "", "a controller name of letters, digits, '_', '-' or '.' (not \"" + name + "\")");
  // Before attach() there is no engine to resolve the path, so it is taken relative to the working
  // directory.
  const auto path = engine_ ? engine_->assetPath(file) : std::filesystem::path(file);
  auto ctl = AnimatorControllerLoader::fromFile(path);
  // Stored after the load has returned: a loader that throws leaves no entry, and the next request
  // for that name tries the file again.
  cache_[name] = ctl;
  return ctl;
}

void AnimationSystem::addController(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
  cache_[name] = std::move(controller);
}

void AnimationSystem::add(Animator& animator) { animators_.add(animator); }

void AnimationSystem::remove(Animator& animator) { animators_.remove(animator); }

std::size_t AnimationSystem::animatorCount() const { return animators_.size(); }

void AnimationSystem::advance(Engine& engine) {
  const float dt = engine.time().deltaTime;
  // Clip events may enable further animators; they start advancing next frame.
  animators_.forEach([&](Animator& a) {
    if (!a.isActiveAndEnabled()) return;
    engine.world().guarded(a, "animator advance", [&] { a.advance(dt); });
  });
}

}  // namespace prowl
