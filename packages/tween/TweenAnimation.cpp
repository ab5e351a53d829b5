// A tween configured in a scene: built from its fields on the widget or transform of its object.
#include "packages/tween/TweenAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Turns the fields of a scene component into a tween on its own object. The describe function
// registers the fields and operations by name, and play picks the TweenSystem call that fits the
// kind, applies the settings and keeps the handle in tween_. That handle lets a later play or
// onDestroy kill the tween, while the backward and forward operations go through the system by
// game object and so are not limited to this component's tween. Without a TweenSystem these
// operations do nothing.
void TweenAnimation::describe(TypeBuilder<TweenAnimation>& t) {
  t.name("TweenAnimation");
  t.field("id", &TweenAnimation::id);
  t.field("kind", &TweenAnimation::kind);
  t.field("duration", &TweenAnimation::duration);
  t.field("delay", &TweenAnimation::delay);
  t.field("ease", &TweenAnimation::ease);
  t.field("playOnEnable", &TweenAnimation::playOnEnable);
  t.field("snapping", &TweenAnimation::snapping);
  t.field("unscaled", &TweenAnimation::unscaled);
  t.field("hasFrom", &TweenAnimation::hasFrom);
  t.field("fromValue", &TweenAnimation::fromValue);
  t.field("toValue", &TweenAnimation::toValue);
  t.field("fromVector", &TweenAnimation::fromVector);
  t.field("toVector", &TweenAnimation::toVector);
  t.field("fromText", &TweenAnimation::fromText);
  t.field("toText", &TweenAnimation::toText);
  t.field("richText", &TweenAnimation::richText);
  t.field("scramble", &TweenAnimation::scramble);
  t.field("scrambleChars", &TweenAnimation::scrambleChars);
  t.op("play", &TweenAnimation::play);
  t.op("playBackwards", &TweenAnimation::playBackwards);
  t.op("playBackwardsById", &TweenAnimation::playBackwardsById);
  t.op("playForward", &TweenAnimation::playForward);
  t.op("getDuration", &TweenAnimation::getDuration);
}

void TweenAnimation::play() {
  auto* tweens = engine().system<TweenSystem>();
  if (!tweens) return;
  // Killed without completing, the earlier tween leaves the target where it stands and its
  // completion callback does not run. On the first play tween_ is an empty handle and the call
  // does nothing.
  tween_.kill();
  GameObject& o = gameObject();
  TweenHandle h;
  // Stays null when the object has what the kind requires; otherwise it holds the wording for the
  // error and marks the failure.
  const char* needs = nullptr;
  switch (kind) {
    case TweenKind::Move:
      h = tweens->move(transform(), toVector, duration);
      break;
    case TweenKind::LocalMove:
      h = tweens->moveLocal(transform(), toVector, duration);
      break;
    case TweenKind::Scale:
      h = tweens->scale(transform(), toVector, duration);
      break;
    case TweenKind::Fade:
      if (auto* g = o.getComponent<CanvasGroup>())
        h = tweens->fade(*g, toValue, duration);
      else if (auto* i = o.getComponent<Image>())
        h = tweens->fade(*i, toValue, duration);
      else if (auto* x = o.getComponent<Text>())
        h = tweens->fade(*x, toValue, duration);
      else
        needs = "a CanvasGroup, Image or Text";
      break;
    case TweenKind::Fill:
      if (auto* i = o.getComponent<Image>())
        h = tweens->fillAmount(*i, toValue, duration);
      else
        needs = "an Image";
      break;
    case TweenKind::Value:
      if (auto* s = o.getComponent<Slider>())
        h = tweens->value(*s, toValue, duration);
      else
        needs = "a Slider";
      break;
    case TweenKind::Text:
      if (auto* x = o.getComponent<Text>())
        h = tweens->text(*x, toText, duration, {richText, scramble, scrambleChars});
      else
        needs = "a Text";
      break;
  }
  if (needs) {
    std::string kindName;
    for (const auto& [k, n] : EnumTraits<TweenKind>::values)
      if (k == kind) kindName = n;
    engine().log().error("TweenAnimation on " + o.path() + ": a " + kindName + " tween needs " + needs +
                         " on the same object");
    // The handle in tween_ still refers to the tween killed above, so this component has no active
    // tween after a failed play.
    return;
  }
  // These must be in place before the tween's first step, which reads the delay, and snapping
  // before from(), which applies the start value immediately. Auto-kill is off so that a finished
  // tween can still be played backwards.
  h.setId(id).setEase(ease).setDelay(delay).setSnapping(snapping).setUnscaled(unscaled).setAutoKill(false);
  if (hasFrom) {
    // The start value has to be of the type the tween's track takes, because from() throws
    // std::invalid_argument on a mismatch.
    if (kind == TweenKind::Move || kind == TweenKind::LocalMove || kind == TweenKind::Scale)
      h.from(fromVector);
    else if (kind == TweenKind::Text)
      h.from(fromText);
    else
      h.from(fromValue);
  }
  tween_ = h;
}

void TweenAnimation::playBackwards() {
  if (auto* tweens = engine().system<TweenSystem>()) tweens->playBackwards(gameObject());
}

void TweenAnimation::playBackwardsById(const std::string& tweenId) {
  if (auto* tweens = engine().system<TweenSystem>()) tweens->playBackwards(gameObject(), tweenId);
}

void TweenAnimation::playForward() {
  if (auto* tweens = engine().system<TweenSystem>()) tweens->playForward(gameObject());
}

// Each enable builds a new tween. Without hasFrom it starts from the current value, so a scale
// that already reached 1 would run from 1 to 1; a repeated opening effect needs hasFrom.
void TweenAnimation::onEnable() {
  if (playOnEnable) play();
}

// With auto-kill off the tween would outlast its completion, so it is ended here, without jumping
// to its end value.
void TweenAnimation::onDestroy() { tween_.kill(); }

}  // namespace prowl
