// What game code keeps of a tween: a checked handle that goes quiet once the tween is gone
// (completed, killed, its target destroyed, its pooled tween reused or the tween system gone).
// Settings chain: tweens.value(bar, 1, 4).setEase(..).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "packages/tween/Ease.h"

namespace prowl {

class Tween;

class TweenHandle {
 public:
  TweenHandle() = default;
  // `pool` expires with the tween system that owns the tween.
  TweenHandle(Tween& tween, std::weak_ptr<void> pool);

  // Settings; on a handle whose tween is gone they do nothing.
  TweenHandle& setEase(Ease ease);
  TweenHandle& setDelay(float seconds);
  TweenHandle& setId(std::string_view id);
  TweenHandle& setSnapping(bool snap = true);
  TweenHandle& setUnscaled(bool unscaled = true);
  TweenHandle& setAutoKill(bool autoKill);
  TweenHandle& onComplete(std::function<void()> callback);
  TweenHandle& onRewind(std::function<void()> callback);
  // An explicit start, applied at once; throws std::invalid_argument for the wrong kind of value.
  TweenHandle& from(float value);
  TweenHandle& from(glm::vec3 value);
  TweenHandle& from(const std::string& value);

  void kill(bool complete = false);
  void playBackwards();
  void playForward();
  void restart();

  // Alive: not completed-and-removed, not killed, target not destroyed.
  bool isActive() const;
  bool isPlaying() const;
  bool isComplete() const;
  bool isBackwards() const;
  float elapsed() const;
  float duration() const;
  Tween* get() const;
  explicit operator bool() const { return isActive(); }

 private:
  Tween* tween_ = nullptr;
  std::weak_ptr<void> pool_;
  std::uint32_t generation_ = 0;
};

}  // namespace prowl
