// The special attack's button on the play display: asked for while it recharges, it shakes and
// says no, so a press is never silently lost.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class SpecialIndicator : public Behaviour {
 public:
  static void describe(TypeBuilder<SpecialIndicator>& t);

  float shakeDistance = 14;  // reference units either side
  float shakeSeconds = 0.35f;
  float shakesPerSecond = 18;

  // The refusal: the "not ready" sound and a shake that dies away.
  void NotReady();

 protected:
  void onDisable() override;

 private:
  Sequence Shake();
  void rest();

  glm::vec2 restPosition_{0, 0};
  bool shaking_ = false;
};

}  // namespace prowl
