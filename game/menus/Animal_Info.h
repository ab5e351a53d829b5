// A three-bar stat widget: its bars empty when it is shown and fill to the scene's values shortly
// after.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Slider;

class Animal_Info : public Behaviour {
 public:
  static void describe(TypeBuilder<Animal_Info>& t);

  Ref<Slider> speedbar;
  Ref<Slider> powerbar;
  Ref<Slider> strenghtbar;
  float speed = 0;
  float power = 0;
  float strenght = 0;

  static constexpr float kDelay = 1.1f;
  static constexpr float kTweenSeconds = 0.4f;

 protected:
  void onEnable() override;

 private:
  Sequence fillBars();
};

}  // namespace prowl
