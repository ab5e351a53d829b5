// The companion's fight: while an "Enemy" animal touches its trigger volume it hands its movement to
// a navigation agent, runs to the animal and attacks every 2 s. When the animal leaves or dies it
// goes back to following the player; beside a body it joins the player's meal.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Animator;
class CharacterController;
class GameObject;
class NavMeshAgent;
class NavmeshMovement;

class CoplayerAttack : public Behaviour {
 public:
  static void describe(TypeBuilder<CoplayerAttack>& t);

  // One step of approach and attack on the animal `obj`.
  void AttackAIFunction(GameObject* obj);
  // The blow, called by the companion's attack animation.
  void CoPlayerDamage();

 protected:
  void onStart() override;
  void update() override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  // Back to following the player: the mover on, the agent off, no animal held.
  void ReleaseEnemy();

  Ref<Animator> anim;
  Ref<NavMeshAgent> agent;
  bool canAttack = false;
  Ref<NavmeshMovement> enemy;
  Ref<CharacterController> controller;
  float attacktime = 2.0f;
  int32_t agentSpeedId = 0;
};

}  // namespace prowl
