// Rewinding a panel's opening on OK.
#include "game/presentation/RewindAnimation.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "game/presentation/AudioScript.h"
#include "packages/tween/TweenAnimation.h"

namespace prowl {

// Reverses the first child's tween on a button press and deactivates this object when the tween's
// duration has passed. onStart looks up the tween and its duration once, and OkButtonFun and its
// coroutine work from those stored values.
void RewindAnimation::describe(TypeBuilder<RewindAnimation>& t) {
  t.name("RewindAnimation");
  t.field("playSound", &RewindAnimation::playSound);
  t.state("length", &RewindAnimation::length);
  t.op("OkButtonFun", &RewindAnimation::OkButtonFun);
}

void RewindAnimation::onStart() {
  Transform& self = transform();
  if (self.childCount() > 0) childTween = self.child(0)->gameObject().getComponent<TweenAnimation>();
  if (!childTween)
    engine().log().error("RewindAnimation on " + gameObject().path() + ": its first child has no tween to rewind");
  // Without a tween the length is 0, so OkButtonFun still hides the panel, after a zero-second
  // wait and with no rewind.
  length = childTween ? childTween->getDuration() : 0.0f;
}

void RewindAnimation::OkButtonFun() {
  if (playSound) AudioScript::playIfPresent(&AudioScript::PlayPanelSound);
  if (TweenAnimation* t = childTween.get()) t->playBackwards();
  start(HideAfterRewind());
}

Sequence RewindAnimation::HideAfterRewind() {
  co_await seconds(length);
  gameObject().setActive(false);
}

}  // namespace prowl
