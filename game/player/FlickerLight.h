// Makes the light on its object flicker: it moves linearly to a random intensity, then picks the
// next, each physics step, so it holds still while the game is paused.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Light;

class FlickerLight : public Behaviour {
 public:
  static void describe(TypeBuilder<FlickerLight>& t);

  float MinLightIntensity = 0.5f;
  float MaxLightIntensity = 2.3f;
  float AccelerateTime = 0.15f;  // seconds from one intensity to the next target

  static constexpr double Tolerance = 0.0001;

 protected:
  void onStart() override;
  void fixedUpdate() override;

 private:
  float _targetIntensity = 1;
  float _lastIntensity = 1;
  float _timePassed = 0;
  Ref<Light> _lt;
};

}  // namespace prowl
