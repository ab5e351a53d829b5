// Panel close effect.
#include "game/presentation/PanelFadeInOut.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/tween/TweenAnimation.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Closing runs in two stages: ClosePanel starts the reversed tweens and a coroutine, and the
// coroutine deactivates the object once length seconds have passed. The length is taken in
// onEnable, so each activation reads it afresh.
void PanelFadeInOut::describe(TypeBuilder<PanelFadeInOut>& t) {
  t.name("PanelFadeInOut");
  t.state("length", &PanelFadeInOut::length);
  t.op("OpenPanel", &PanelFadeInOut::OpenPanel);
  t.op("ClosePanel", &PanelFadeInOut::ClosePanel);
}

void PanelFadeInOut::onEnable() {
  tween = getComponent<TweenAnimation>();
  // With no tween on the object the wait is 0 seconds.
  length = tween ? tween->getDuration() : 0.0f;
}

void PanelFadeInOut::ClosePanel() {
  auto& tweens = engine().require<TweenSystem>();
  tweens.playBackwards(gameObject(), "scale");
  tweens.playBackwards(gameObject(), "fade");
  start(HideAfterClose());
}

Sequence PanelFadeInOut::HideAfterClose() {
  co_await seconds(length);
  gameObject().setActive(false);
}

}  // namespace prowl
