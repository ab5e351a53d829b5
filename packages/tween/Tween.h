// One tween: a track moved from its start to its end over a duration, after a delay, with an
// ease, optional snapping to whole numbers, completion callback, id and its own clock (scaled or
// unscaled). Owned by the tween system; game code holds TweenHandles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "packages/tween/Ease.h"
#include "packages/tween/TweenTrack.h"

namespace prowl {

class GameObject;
class Object;

class Tween {
 public:
  // `target` is what the track writes; the tween dies with it. `object` is the scene object it
  // belongs to, for killing and playing backwards by object.
  // `random` feeds the text scrambler and must outlive the tween (the system's own source).
  Tween(std::unique_ptr<TweenTrack> track, const Object& target, const GameObject* object, float duration,
        long createdFrame, const TextScrambler::RandomIndex& random);

  // Settings.
  Ease ease = kDefaultEase;
  float delay = 0;
  std::string id;
  bool snapping = false;
  bool unscaled = false;
  bool autoKill = true;  // gone once complete; keep it to play it backwards later
  std::function<void()> onComplete;
  std::function<void()> onRewind;  // reached its start while playing backwards

  float duration() const { return duration_; }
  float elapsed() const { return static_cast<float>(position_); }
  bool isKilled() const { return killed_; }
  bool isTargetAlive() const;
  bool isBackwards() const { return backwards_; }
  bool isPlaying() const { return !killed_ && !paused_; }
  bool isComplete() const { return complete_; }
  bool inDelay() const { return delayRead_ ? delayLeft_ > 0 : delay > 0; }
  const Object* target() const { return target_; }
  const GameObject* object() const;
  long createdFrame() const { return createdFrame_; }

  bool setFrom(float v);
  bool setFrom(glm::vec3 v);
  bool setFrom(const std::string& v);

  // Advances by `dt` seconds of its clock and runs callbacks; false once it should be removed.
  bool step(double dt);
  // From where it stands back to its start, then it stops there.
  void playBackwards();
  // Resumes toward the end.
  void playForward();
  // Back to the start values and the delay, playing forward.
  void restart();
  // Jumps to the end (with the completion callback when `complete`) and dies.
  void kill(bool complete = false);

 private:
  void begin();
  void apply(double position);
  void finishForward();

  std::unique_ptr<TweenTrack> track_;
  std::weak_ptr<void> targetLife_;
  std::weak_ptr<void> objectLife_;
  const Object* target_;
  const GameObject* object_;
  float duration_;
  long createdFrame_;
  const TextScrambler::RandomIndex& random_;
  double position_ = 0;  // seconds into the tween, 0..duration
  double delayLeft_ = 0;
  bool delayRead_ = false;  // the delay is read at the first step, after the caller has set it
  bool begun_ = false;      // start value captured (or given)
  bool hasFrom_ = false;
  bool backwards_ = false;
  bool paused_ = false;
  bool complete_ = false;
  bool killed_ = false;
};

}  // namespace prowl
