// One tween: a track moved from its start to its end over a duration, after a delay, with an
// ease, optional snapping to whole numbers, completion callback, id and its own clock (scaled or
// unscaled). Owned and reused by the tween system's pool; game code holds TweenHandles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "packages/tween/Ease.h"
#include "packages/tween/TweenTrack.h"

namespace prowl {

class GameObject;
class Object;
class TweenSystem;

class Tween {
 public:
  Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  ~Tween();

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
  // Moves on each time the pool takes the tween back, so a handle to its earlier use goes quiet.
  std::uint32_t generation() const { return generation_; }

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
  friend class TweenSystem;

  // Room for the largest track, so a reused tween builds its track in place.
  static constexpr std::size_t kTrackBytes = 256;

  // Takes a free tween into use: a new track of type `T`, `target` (it dies with it) and `object`
  // (the scene object it belongs to, for killing and playing backwards by object). `random` feeds
  // the text scrambler and must outlive the tween (the system's own source).
  template <class T, class... Args>
  void use(const Object& target, const GameObject* object, float duration, long createdFrame,
           const TextScrambler::RandomIndex& random, Args&&... trackArgs) {
    static_assert(sizeof(T) <= kTrackBytes && alignof(T) <= alignof(std::max_align_t), "track too big for a tween");
    track_ = new (trackStorage_) T(std::forward<Args>(trackArgs)...);
    bind(target, object, duration, createdFrame, random);
  }
  void bind(const Object& target, const GameObject* object, float duration, long createdFrame,
            const TextScrambler::RandomIndex& random);
  // Back to the pool: track, callbacks and target dropped, settings reset, generation moved on.
  void release();

  void begin();
  void apply(double position);
  void finishForward();

  alignas(std::max_align_t) std::byte trackStorage_[kTrackBytes];
  TweenTrack* track_ = nullptr;
  // The generations the target and object had when the tween took them: a changed one means gone.
  const std::uint32_t* targetSlot_ = nullptr;
  const std::uint32_t* objectSlot_ = nullptr;
  std::uint32_t targetGeneration_ = 0;
  std::uint32_t objectGeneration_ = 0;
  const Object* target_ = nullptr;
  const GameObject* object_ = nullptr;
  float duration_ = 0;
  long createdFrame_ = 0;
  const TextScrambler::RandomIndex* random_ = nullptr;
  std::uint32_t generation_ = 0;
  double position_ = 0;  // seconds into the tween, 0..duration
  double delayLeft_ = 0;
  bool delayRead_ = false;  // the delay is read at the first step, after the caller has set it
  bool begun_ = false;      // start value captured (or given)
  bool hasFrom_ = false;
  bool backwards_ = false;
  bool paused_ = false;
  bool complete_ = false;
  bool killed_ = true;  // a free tween is dead to every handle
};

}  // namespace prowl
