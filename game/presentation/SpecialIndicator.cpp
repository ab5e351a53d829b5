// The special attack's refusal: a sound and a shake.
#include "game/presentation/SpecialIndicator.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/AudioScript.h"

namespace prowl {

void SpecialIndicator::describe(TypeBuilder<SpecialIndicator>& t) {
  using S = SpecialIndicator;
  t.name("SpecialIndicator");
  t.field("shakeDistance", &S::shakeDistance);
  t.field("shakeSeconds", &S::shakeSeconds);
  t.field("shakesPerSecond", &S::shakesPerSecond);
  t.state("shaking", &S::shaking_);
  t.op("NotReady", &S::NotReady);
}

void SpecialIndicator::NotReady() {
  AudioScript::playIfPresent(&AudioScript::PlaySpecialNotReadySound);
  RectTransform* rect = getComponent<RectTransform>();
  if (!rect) return;
  // A press during a shake starts it again from where the button rests.
  if (!shaking_) restPosition_ = rect->anchoredPosition;
  stopAllSequences();
  start(Shake());
}

Sequence SpecialIndicator::Shake() {
  shaking_ = true;
  RectTransform* rect = getComponent<RectTransform>();
  for (float t = 0; t < shakeSeconds; t += engine().time().deltaTime) {
    const float fade = 1 - t / shakeSeconds;
    const float x = shakeDistance * fade * std::sin(2 * std::numbers::pi_v<float> * shakesPerSecond * t);
    rect->anchoredPosition = restPosition_ + glm::vec2(x, 0);
    co_await nextFrame();
  }
  rest();
}

// Switched off mid-shake (the display hidden for a feeding), it is back in place when it shows again.
void SpecialIndicator::onDisable() { rest(); }

void SpecialIndicator::rest() {
  if (!shaking_) return;
  shaking_ = false;
  if (RectTransform* rect = getComponent<RectTransform>()) rect->anchoredPosition = restPosition_;
}

}  // namespace prowl
