// A health bar: a slider whose maximum is the health maximum and a fill coloured by how much is left.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"
#include "game/play/ColorGradient.h"

namespace prowl {

class Image;
class Slider;

class HealthBarScript : public Behaviour {
 public:
  static void describe(TypeBuilder<HealthBarScript>& t);

  Ref<Slider> slider;
  Ref<Image> filler;
  ColorGradient colorGradient;  // 0 empty .. 1 full

  void SetMaxHealth(int max);
  // The value glides to `health`; the colour is taken before it moves, so it shows the previous health.
  void SetHealth(int health);

  static constexpr float kGlideSeconds = 0.5f;
};

}  // namespace prowl
