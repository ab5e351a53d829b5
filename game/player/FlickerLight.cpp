// A flickering light.
#include "game/player/FlickerLight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/fx/Light.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Each physics step advances a clock and sets the light between the last and the target intensity;
// on arrival the reached value becomes the new start and a random target is drawn. The first start
// is the light's own intensity, and without a light the steps do nothing.
void FlickerLight::describe(TypeBuilder<FlickerLight>& t) {
  t.name("FlickerLight");
  t.field("MinLightIntensity", &FlickerLight::MinLightIntensity);
  t.field("MaxLightIntensity", &FlickerLight::MaxLightIntensity);
  t.field("AccelerateTime", &FlickerLight::AccelerateTime);
  t.state("_targetIntensity", &FlickerLight::_targetIntensity);
  t.state("_lastIntensity", &FlickerLight::_lastIntensity);
  t.state("_timePassed", &FlickerLight::_timePassed);
  t.check([](FlickerLight& f, const ReadContext& where) {
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(f.MinLightIntensity >= 0 && f.MaxLightIntensity >= f.MinLightIntensity))
      where.at("MaxLightIntensity").fail("intensities from 0 up, the highest at least the lowest");
    if (!(f.AccelerateTime > 0)) where.at("AccelerateTime").fail("a time above 0 seconds");
  });
}

void FlickerLight::onStart() {
  _lt = getComponent<Light>();
  if (Light* light = _lt.get()) _lastIntensity = light->intensity;
}

void FlickerLight::fixedUpdate() {
  Light* light = _lt.get();
  if (!light) return;
  _timePassed += engine().time().deltaTime;
  // With 0.15 seconds to go from 1 to 2, 0.06 seconds gives 1.4. The clamp stops at the target,
  // which lets the test below succeed.
  light->intensity = std::lerp(_lastIntensity, _targetIntensity, std::clamp(_timePassed / AccelerateTime, 0.0f, 1.0f));
  if (std::abs(double(light->intensity) - double(_targetIntensity)) < Tolerance) {
    _lastIntensity = light->intensity;
    _targetIntensity = engine().random().range(MinLightIntensity, MaxLightIntensity);
    _timePassed = 0;
  }
}

}  // namespace prowl
