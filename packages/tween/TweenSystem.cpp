// The tween package's engine system: tracks for each kind of value, creation, control by target
// and id, and the per-frame advance.
#include "packages/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "packages/tween/Tween.h"

namespace prowl {

namespace {

// Runs tweens from creation to reuse. The widget and transform helpers reduce to to, toVector or
// toText, which wrap a getter, a setter and an end value in a track and meet in add, where a
// pooled Tween takes the track. Once a frame advance steps the tweens and then reclaim moves dead
// ones from tweens_ to free_. Entries leave tweens_ only in reclaim, so a killed tween stays
// listed until then and the loops in between must skip it.
float mix(float a, float b, float t) {
  // Both ends are returned exactly, because the formula can miss the end by rounding: from 1e8 to
  // 1 it would give 0 in float.
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  // A fraction outside 0..1 extrapolates, which overshooting eases rely on: from 0 to 10 at 1.1
  // gives 11.
  return a + (b - a) * t;
}

class FloatTrack : public TweenTrack {
 public:
  FloatTrack(std::function<float()> get, std::function<void(float)> set, float end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void capture() override { start_ = get_(); }
  void apply(float t, bool snapping, const TextScrambler::RandomIndex&) override {
    float v = mix(start_, end_, t);
    // Only the written value is rounded; start_ and end_ keep their fractions. An end of 2.5
    // therefore finishes at 3.
    if (snapping) v = std::round(v);
    set_(v);
  }
  // Only the float overload is replaced, so a vector or text start given through TweenTrack still
  // answers false.
  bool setFrom(float v) override {
    start_ = v;
    return true;
  }

 private:
  std::function<float()> get_;
  std::function<void(float)> set_;
  float start_ = 0;
  float end_;
};

// Mixes and rounds each axis on its own but writes the whole vector. An axis whose start equals
// its end is still written every time, so two tweens on different axes of one position overwrite
// each other.
class VectorTrack : public TweenTrack {
 public:
  VectorTrack(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void capture() override { start_ = get_(); }
  void apply(float t, bool snapping, const TextScrambler::RandomIndex&) override {
    glm::vec3 v{mix(start_.x, end_.x, t), mix(start_.y, end_.y, t), mix(start_.z, end_.z, t)};
    if (snapping) v = glm::vec3(std::round(v.x), std::round(v.y), std::round(v.z));
    set_(v);
  }
  bool setFrom(glm::vec3 v) override {
    start_ = v;
    return true;
  }

 private:
  std::function<glm::vec3()> get_;
  std::function<void(glm::vec3)> set_;
  glm::vec3 start_{0};
  glm::vec3 end_;
};

// Has no use for snapping. The random source is passed through to the scrambler, so the text shown
// on the way can depend on the system's random stream.
class TextTrack : public TweenTrack {
 public:
  TextTrack(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string end,
            TextTweenOptions options)
      : get_(std::move(get)), set_(std::move(set)), end_(std::move(end)), options_(std::move(options)) {}
  void capture() override { start_ = get_(); }
  void apply(float t, bool, const TextScrambler::RandomIndex& random) override {
    set_(TextScrambler::frame(start_, end_, t, options_.scramble, options_.scrambleChars, options_.richText, random));
  }
  bool setFrom(const std::string& v) override {
    start_ = v;
    return true;
  }

 private:
  std::function<std::string()> get_;
  std::function<void(const std::string&)> set_;
  std::string start_;
  std::string end_;
  TextTweenOptions options_;
};

// Finds the game object a tween is grouped under: the owner itself, or the one its component sits
// on. Any other kind of Object gives null, and the controls that take a GameObject then pass its
// tween by.
const GameObject* objectOf(const Object& o) {
  if (auto* obj = dynamic_cast<const GameObject*>(&o)) return obj;
  if (auto* c = dynamic_cast<const Component*>(&o)) return &c->gameObject();
  return nullptr;
}

}  // namespace

TweenSystem::TweenSystem() : life_(std::make_shared<char>(0)) {
  // The lambda holds this, so the system must stay at one address for as long as tweens use the
  // function.
  randomIndex_ = [this](std::size_t n) {
    // With no choice to make it answers 0 without using up a draw.
    return n <= 1 ? 0 : static_cast<std::size_t>(random_.range(0, static_cast<int>(n)));
  };
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::attach(Engine& engine) {
  engine_ = &engine;
  // Its own stream: how long a counter scrambles never shifts the game's random draws.
  random_.seed(engine.config().seed ^ 0x7EE75C7A3B1Eull);
}

void TweenSystem::grow() {
  auto batch = std::make_unique<Tween[]>(kBatch);
  // The new batch is not in batches_ yet, hence the + 1: the second call reserves 2 * 64 = 128.
  const std::size_t capacity = (batches_.size() + 1) * kBatch;
  // Room for every tween at once, so neither list reallocates in steady play.
  free_.reserve(capacity);
  tweens_.reserve(capacity);
  // Pushed from last to first, because acquire takes from the back: batch[0] is handed out first.
  for (std::size_t i = kBatch; i-- > 0;) free_.push_back(&batch[i]);
  // Moving the unique_ptr leaves the array where it is, so the addresses just put in free_ stay
  // good.
  batches_.push_back(std::move(batch));
}

// The tween returned is in neither list until add puts it in tweens_.
Tween& TweenSystem::acquire() {
  if (free_.empty()) grow();
  Tween* t = free_.back();
  free_.pop_back();
  return *t;
}

// Every creation call ends here. The frame number stored with the tween is what advance compares
// to hold back its first step.
template <class Track, class... Args>
TweenHandle TweenSystem::add(Object& owner, float duration, Args&&... trackArgs) {
  const long frame = engine_ ? engine_->time().frameCount : 0;
  Tween& t = acquire();
  t.use<Track>(owner, objectOf(owner), duration, frame, randomIndex_, std::forward<Args>(trackArgs)...);
  // After shutdown a tween is killed as soon as it is made, so late callers still get a handle to
  // chain settings on.
  if (shutDown_) t.kill();
  tweens_.push_back(&t);
  return TweenHandle(t, life_);
}

TweenHandle TweenSystem::to(Object& owner, std::function<float()> get, std::function<void(float)> set, float end,
                            float duration) {
  return add<FloatTrack>(owner, duration, std::move(get), std::move(set), end);
}

TweenHandle TweenSystem::to(Object& owner, float& value, float end, float duration) {
  // The address is kept, not the value, so the float must live as long as the owner; a field of
  // the owner does.
  float* p = &value;
  return to(
      owner, [p] { return *p; }, [p](float v) { *p = v; }, end, duration);
}

TweenHandle TweenSystem::toVector(Object& owner, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                                  glm::vec3 end, float duration) {
  return add<VectorTrack>(owner, duration, std::move(get), std::move(set), end);
}

TweenHandle TweenSystem::toText(Object& owner, std::function<std::string()> get,
                                std::function<void(const std::string&)> set, std::string end, float duration,
                                TextTweenOptions options) {
  return add<TextTrack>(owner, duration, std::move(get), std::move(set), std::move(end), std::move(options));
}

TweenHandle TweenSystem::move(Transform& t, glm::vec3 end, float duration) {
  Transform* p = &t;
  return toVector(
      t, [p] { return p->position(); }, [p](glm::vec3 v) { p->setPosition(v); }, end, duration);
}

TweenHandle TweenSystem::moveLocal(Transform& t, glm::vec3 end, float duration) {
  Transform* p = &t;
  return toVector(
      t, [p] { return p->localPosition(); }, [p](glm::vec3 v) { p->setLocalPosition(v); }, end, duration);
}

TweenHandle TweenSystem::scale(Transform& t, glm::vec3 end, float duration) {
  Transform* p = &t;
  return toVector(
      t, [p] { return p->localScale(); }, [p](glm::vec3 v) { p->setLocalScale(v); }, end, duration);
}

// One number for all three axes: 2 becomes (2, 2, 2).
TweenHandle TweenSystem::scale(Transform& t, float end, float duration) { return scale(t, glm::vec3(end), duration); }

TweenHandle TweenSystem::value(Slider& slider, float end, float duration) {
  Slider* p = &slider;
  return to(
      slider, [p] { return p->value(); }, [p](float v) { p->setValue(v); }, end, duration);
}

TweenHandle TweenSystem::fillAmount(Image& image, float end, float duration) {
  Image* p = &image;
  return to(
      image, [p] { return p->fillAmount; }, [p](float v) { p->setFillAmount(v); }, end, duration);
}

TweenHandle TweenSystem::fade(Image& image, float endAlpha, float duration) {
  Image* p = &image;
  return to(
      image, [p] { return p->alpha(); }, [p](float v) { p->setAlpha(v); }, endAlpha, duration);
}

// Writes the alpha field directly through the reference overload, with no setter in between.
TweenHandle TweenSystem::fade(CanvasGroup& group, float endAlpha, float duration) {
  return to(group, group.alpha, endAlpha, duration);
}

TweenHandle TweenSystem::fade(Text& text, float endAlpha, float duration) {
  Text* p = &text;
  return to(
      text, [p] { return p->alpha(); }, [p](float v) { p->setAlpha(v); }, endAlpha, duration);
}

TweenHandle TweenSystem::text(Text& text, std::string end, float duration, TextTweenOptions options) {
  Text* p = &text;
  return toText(
      text, [p] { return p->text; }, [p](const std::string& v) { p->text = v; }, std::move(end), duration,
      std::move(options));
}

int TweenSystem::kill(const Object& target, bool complete) {
  int n = 0;
  // The size is read anew on each pass, so a matching tween started by a completion callback is
  // killed and counted too.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i];  // by index: a completion callback may add tweens
    // Tweens killed earlier may still be listed; skipping them keeps them out of the count and
    // from being completed a second time.
    if (t->isKilled() || !t->isTargetAlive()) continue;
    if (t->target() == &target || t->object() == &target) {
      t->kill(complete);
      ++n;
    }
  }
  return n;
}

// An empty id is compared like any other and matches tweens whose id is empty. It does not mean
// all, as it does for playForward and restart.
int TweenSystem::killById(std::string_view id, bool complete) {
  int n = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i];
    if (t->isKilled() || !t->isTargetAlive() || t->id != id) continue;
    t->kill(complete);
    ++n;
  }
  return n;
}

// Shared walk behind playBackwards, playForward and restart. It matches by game object, so tweens
// on any of the object's components are included, and anyId turns the id test off.
template <class F>
int TweenSystem::forEachOf(const GameObject& object, std::string_view id, bool anyId, F&& f) {
  int n = 0;
  // By index over those that exist now: a setter run by restarting may start tweens.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween* t = tweens_[i];
    if (t->isKilled() || !t->isTargetAlive() || t->object() != &object) continue;
    if (!anyId && t->id != id) continue;
    f(*t);
    ++n;
  }
  return n;
}

int TweenSystem::playBackwards(const GameObject& object) {
  return forEachOf(object, {}, true, [](Tween& t) { t.playBackwards(); });
}

// An empty id is not widened to all here; the overload without an id does that.
int TweenSystem::playBackwards(const GameObject& object, std::string_view id) {
  return forEachOf(object, id, false, [](Tween& t) { t.playBackwards(); });
}

int TweenSystem::playForward(const GameObject& object, std::string_view id) {
  return forEachOf(object, id, id.empty(), [](Tween& t) { t.playForward(); });
}

int TweenSystem::restart(const GameObject& object, std::string_view id) {
  return forEachOf(object, id, id.empty(), [](Tween& t) { t.restart(); });
}

std::size_t TweenSystem::count() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                [](const auto& t) { return !t->isKilled() && t->isTargetAlive(); }));
}

std::vector<TweenHandle> TweenSystem::tweensOf(const Object& target) const {
  std::vector<TweenHandle> out;
  for (Tween* t : tweens_)
    if (!t->isKilled() && t->isTargetAlive() && (t->target() == &target || t->object() == &target))
      out.emplace_back(*t, life_);
  return out;
}

void TweenSystem::advance(Engine& engine) {
  const Time& time = engine.time();
  // Only the tweens that exist now: those made by callbacks below start with the next frame, and
  // so do those made earlier in this frame, so a tween's progress is the time since it was made.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i];
    // A tween killed by an earlier one's callback in this same loop is still listed, so the test
    // is made just before each step.
    if (t->isKilled() || t->createdFrame() == time.frameCount) continue;
    const double dt = t->unscaled ? time.unscaledDeltaTime : time.deltaTime;
    try {
      t->step(dt);
    } catch (const std::exception& e) {
      // A throwing setter or callback ends its own tween, not the frame.
      engine.log().error(std::string("tween") + (t->id.empty() ? "" : " '" + t->id + "'") + ": " + e.what());
      t->kill();
    }
  }
  // Must wait until the loop is over: erasing during it would shift the indices and could hand a
  // tween out again while it is being stepped.
  reclaim();
}

void TweenSystem::reclaim() {
  // The predicate does the recycling as well as the choosing, which works because it runs exactly
  // once for each element.
  std::erase_if(tweens_, [this](Tween* t) {
    if (!t->isKilled() && t->isTargetAlive()) return false;
    t->release();
    free_.push_back(t);
    return true;
  });
}

void TweenSystem::shutdown(Engine&) {
  // Once all are killed, reclaim empties tweens_ and returns every tween to free_.
  for (Tween* t : tweens_) t->kill();
  reclaim();
  shutDown_ = true;
}

}  // namespace prowl
