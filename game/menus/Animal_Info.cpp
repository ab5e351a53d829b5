// The three-bar stat widget.
#include "game/menus/Animal_Info.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Each time the widget is enabled, its three bars drop to zero and, after a short delay, are
// tweened to the configured speed, power and strenght values.
void Animal_Info::describe(TypeBuilder<Animal_Info>& t) {
  t.name("Animal_Info");
  t.field("speedbar", &Animal_Info::speedbar);
  t.field("powerbar", &Animal_Info::powerbar);
  t.field("strenghtbar", &Animal_Info::strenghtbar);
  t.field("speed", &Animal_Info::speed);
  t.field("power", &Animal_Info::power);
  t.field("strenght", &Animal_Info::strenght);
}

void Animal_Info::onEnable() {
  // Zeroed here rather than in the sequence, so old values do not stay on show during the delay.
  speedbar->setValue(0);
  powerbar->setValue(0);
  strenghtbar->setValue(0);
  start(fillBars());
}

Sequence Animal_Info::fillBars() {
  co_await seconds(kDelay);
  auto& tweens = engine().require<TweenSystem>();
  tweens.value(*speedbar, speed, kTweenSeconds);
  tweens.value(*powerbar, power, kTweenSeconds);
  tweens.value(*strenghtbar, strenght, kTweenSeconds);
}

}  // namespace prowl
