// One tween's clock: delay, forward and backward play, completion and rewinding.
#include "packages/tween/Tween.h"

#include "engine/core/GameObject.h"

namespace prowl {

namespace {
// Frame times are floats summed in doubles; without a little slack a 2 s tween at 1/50 s frames
// could finish one frame late.
constexpr double kSlack = 1e-5;
}  // namespace

// The track is built by placement new inside trackStorage_, so its destructor is called by hand
// and there is no memory to free.
Tween::~Tween() {
  if (track_) track_->~TweenTrack();
}

// Runs after use() has built the track. Generations are copied next to their slots so that
// isTargetAlive() and object() can compare numbers without touching an object that may be gone.
void Tween::bind(const Object& target, const GameObject* object, float duration, long createdFrame,
                 const TextScrambler::RandomIndex& random) {
  targetSlot_ = target.generationSlot();
  targetGeneration_ = target.generation();
  objectSlot_ = object ? object->generationSlot() : nullptr;
  objectGeneration_ = object ? object->generation() : 0;
  target_ = &target;
  object_ = object;
  // A negative or NaN duration also becomes 0, which apply() treats as fully played.
  duration_ = duration > 0 ? duration : 0;
  createdFrame_ = createdFrame;
  random_ = &random;
  killed_ = false;
}

void Tween::release() {
  if (track_) track_->~TweenTrack();
  // Keeps the destructor from destroying the same track a second time.
  track_ = nullptr;
  targetSlot_ = objectSlot_ = nullptr;
  target_ = nullptr;
  object_ = nullptr;
  ease = kDefaultEase;
  delay = 0;
  id.clear();  // keeps its storage for the next id
  snapping = unscaled = false;
  autoKill = true;
  onComplete = nullptr;
  onRewind = nullptr;
  position_ = delayLeft_ = 0;
  delayRead_ = begun_ = hasFrom_ = backwards_ = paused_ = complete_ = false;
  killed_ = true;
  ++generation_;
}

bool Tween::isTargetAlive() const { return targetSlot_ && *targetSlot_ == targetGeneration_; }

const GameObject* Tween::object() const { return objectSlot_ && *objectSlot_ == objectGeneration_ ? object_ : nullptr; }

// Shows the start value at once, even during the delay, unless the duration is 0, when apply()
// gives the end value. If the track refuses the type, nothing changes here.
bool Tween::setFrom(float v) {
  if (!track_->setFrom(v)) return false;
  hasFrom_ = true;
  apply(0);
  return true;
}

bool Tween::setFrom(glm::vec3 v) {
  if (!track_->setFrom(v)) return false;
  hasFrom_ = true;
  apply(0);
  return true;
}

bool Tween::setFrom(const std::string& v) {
  if (!track_->setFrom(v)) return false;
  hasFrom_ = true;
  apply(0);
  return true;
}

void Tween::begin() {
  if (begun_) return;
  begun_ = true;
  // Capturing waits until the delay is over, so changes made to the target meanwhile count toward
  // the start value.
  if (!hasFrom_) track_->capture();
}

void Tween::apply(double position) {
  const double f = duration_ > 0 ? position / duration_ : 1.0;
  track_->apply(evaluateEase(ease, static_cast<float>(f)), snapping, *random_);
}

void Tween::finishForward() {
  position_ = duration_;
  apply(duration_);
  // State is settled before onComplete runs, so a callback that restarts or reverses a kept tween
  // is not overwritten afterwards.
  complete_ = true;
  paused_ = true;
  if (autoKill) killed_ = true;
  if (onComplete) onComplete();
}

bool Tween::step(double dt) {
  if (killed_ || !isTargetAlive()) return false;
  if (paused_) return true;
  if (!delayRead_) {
    delayRead_ = true;
    delayLeft_ = delay > 0 ? delay : 0;
  }
  if (!backwards_ && delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > kSlack) return true;
    // With 0.01 s of delay left and a 0.03 s frame, the remaining 0.02 s goes into the tween.
    dt = delayLeft_ < 0 ? -delayLeft_ : 0;  // what is left of this frame after the delay
    delayLeft_ = 0;
  }
  begin();
  if (backwards_) {
    position_ -= dt;
    if (position_ <= kSlack) {
      position_ = 0;
      apply(0);
      paused_ = true;
      if (onRewind) onRewind();
      // Read after the callback, which may have killed the tween.
      return !killed_;
    }
  } else {
    position_ += dt;
    if (position_ + kSlack >= duration_) {
      finishForward();
      return !killed_;
    }
  }
  apply(position_);
  return true;
}

void Tween::playBackwards() {
  if (killed_) return;
  // Still waiting out its delay: it has not left its start, so there is nothing to rewind.
  if (!begun_) {
    // Parks the tween at its start with the delay used up, so a later playForward() moves it from
    // the next step.
    delayRead_ = true;
    delayLeft_ = 0;
    begin();
    position_ = 0;
    backwards_ = true;
    paused_ = true;
    return;
  }
  backwards_ = true;
  complete_ = false;
  // A tween already at its start stays paused, and onRewind is not called.
  paused_ = position_ <= 0;
}

void Tween::playForward() {
  if (killed_) return;
  backwards_ = false;
  // A finished tween stays stopped at its end; after playBackwards() has cleared complete_, it can
  // run forward again.
  paused_ = complete_;
}

void Tween::restart() {
  if (killed_) return;
  position_ = 0;
  delayRead_ = false;
  backwards_ = false;
  paused_ = false;
  complete_ = false;
  // Before begin() the track may have no start value to show yet.
  if (begun_) apply(0);
}

void Tween::kill(bool complete) {
  if (killed_) return;
  if (complete && isTargetAlive()) {
    // A tween killed before its first step still needs its start value settled before it jumps to
    // the end.
    begin();
    // Makes finishForward() mark the tween dead before onComplete, so handles used inside the
    // callback do nothing.
    autoKill = true;
    finishForward();
  }
  killed_ = true;
}

}  // namespace prowl
