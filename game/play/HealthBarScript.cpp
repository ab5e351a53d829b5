// The health bar widget.
#include "game/play/HealthBarScript.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

void HealthBarScript::describe(TypeBuilder<HealthBarScript>& t) {
  using H = HealthBarScript;
  t.name("HealthBarScript");
  t.field("slider", &H::slider);
  t.field("filler", &H::filler);
  t.field("colorGradient", &H::colorGradient);
  t.op("SetMaxHealth", &H::SetMaxHealth);
  t.op("SetHealth", &H::SetHealth);
}

void HealthBarScript::SetMaxHealth(int max) {
  slider->setMaxValue(static_cast<float>(max));
  slider->setValue(static_cast<float>(max));
  filler->color = colorGradient.Evaluate(1);
}

void HealthBarScript::SetHealth(int health) {
  engine().require<TweenSystem>().value(*slider, static_cast<float>(health), kGlideSeconds);
  // Read before the tween has moved the value: the colour lags one change behind.
  filler->color = colorGradient.Evaluate(slider->normalizedValue());
}

}  // namespace prowl
