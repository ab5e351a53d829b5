// A checked handle to a tween of the tween system.
#include "packages/tween/TweenHandle.h"

#include <stdexcept>

#include "packages/tween/Tween.h"

namespace prowl {

// Gives game code a copyable reference to a pooled tween that turns inert once the tween is gone.
// Every operation goes through get(), which yields the tween only while it is still in the same
// use and able to run. Otherwise setters and controls do nothing and queries answer false or 0.
// Setters return the handle itself, so calls can be chained.
TweenHandle::TweenHandle(Tween& tween, std::weak_ptr<void> pool)
    : tween_(&tween), pool_(std::move(pool)), generation_(tween.generation()) {}

Tween* TweenHandle::get() const {
  // The pool is checked before the generation is read, since tween_ would dangle once the pool is
  // gone.
  if (!tween_ || pool_.expired() || tween_->generation() != generation_) return nullptr;
  // A killed tween keeps its generation until it is released, so it needs its own test.
  return !tween_->isKilled() && tween_->isTargetAlive() ? tween_ : nullptr;
}

bool TweenHandle::isActive() const { return get() != nullptr; }

TweenHandle& TweenHandle::setEase(Ease ease) {
  if (Tween* t = get()) t->ease = ease;
  return *this;
}
// Takes effect if set before the first step, which reads the delay once; after that, only a
// restart reads it again.
TweenHandle& TweenHandle::setDelay(float seconds) {
  if (Tween* t = get()) t->delay = seconds;
  return *this;
}
TweenHandle& TweenHandle::setId(std::string_view id) {
  if (Tween* t = get()) t->id.assign(id);  // into the pooled tween's own storage
  return *this;
}
TweenHandle& TweenHandle::setSnapping(bool snap) {
  if (Tween* t = get()) t->snapping = snap;
  return *this;
}
TweenHandle& TweenHandle::setUnscaled(bool unscaled) {
  if (Tween* t = get()) t->unscaled = unscaled;
  return *this;
}
TweenHandle& TweenHandle::setAutoKill(bool autoKill) {
  if (Tween* t = get()) t->autoKill = autoKill;
  return *this;
}
// With auto-kill on, this handle is already inactive when the callback runs.
TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
  if (Tween* t = get()) t->onComplete = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::onRewind(std::function<void()> callback) {
  if (Tween* t = get()) t->onRewind = std::move(callback);
  return *this;
}

namespace {
template <class V>
void setFrom(Tween* t, const V& v) {
  // An inactive handle is ignored silently; only a live tween whose track refuses the type throws.
  if (t && !t->setFrom(v)) throw std::invalid_argument("tween start value of the wrong kind for this tween");
}
}  // namespace

TweenHandle& TweenHandle::from(float value) {
  setFrom(get(), value);
  return *this;
}
TweenHandle& TweenHandle::from(glm::vec3 value) {
  setFrom(get(), value);
  return *this;
}
TweenHandle& TweenHandle::from(const std::string& value) {
  setFrom(get(), value);
  return *this;
}

void TweenHandle::kill(bool complete) {
  if (Tween* t = get()) t->kill(complete);
}
void TweenHandle::playBackwards() {
  if (Tween* t = get()) t->playBackwards();
}
void TweenHandle::playForward() {
  if (Tween* t = get()) t->playForward();
}
void TweenHandle::restart() {
  if (Tween* t = get()) t->restart();
}

bool TweenHandle::isPlaying() const {
  Tween* t = get();
  return t && t->isPlaying();
}
// With auto-kill on, a finished tween answers false, because get() no longer returns it.
bool TweenHandle::isComplete() const {
  Tween* t = get();
  return t && t->isComplete();
}
bool TweenHandle::isBackwards() const {
  Tween* t = get();
  return t && t->isBackwards();
}
// Leaves out the delay. A result of 0 can also mean the tween is gone; isActive() tells the two
// apart.
float TweenHandle::elapsed() const {
  Tween* t = get();
  return t ? t->elapsed() : 0.0f;
}
float TweenHandle::duration() const {
  Tween* t = get();
  return t ? t->duration() : 0.0f;
}

}  // namespace prowl
