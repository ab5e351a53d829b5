// Puffs dust when a foot's trigger volume lifts off the ground.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class ParticleSystem;

class FootDust : public Behaviour {
 public:
  static void describe(TypeBuilder<FootDust>& t);

  void onTriggerExit(Collider& other) override;

 protected:
  void onStart() override;

 private:
  Ref<ParticleSystem> dustparticle;
};

}  // namespace prowl
