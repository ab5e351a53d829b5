// The companion's health and its death animation. Nothing in the hunt hurts the companion yet: the
// death sequence is there for whatever later does.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Animator;

class PlayerTriggerAI : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayerTriggerAI>& t);

  static inline Ref<PlayerTriggerAI> instance;

  int32_t maxhealth = 0;
  int32_t damage = 0;  // per hit, for whatever hurts the companion
  int32_t currenthealth = 0;
  bool Playerdead = false;

  // Marks the companion dead and starts its death animation.
  void Die();

 protected:
  void awake() override;
  void onStart() override;

 private:
  Sequence PlayerDeath();

  Ref<Animator> anim;
};

}  // namespace prowl
