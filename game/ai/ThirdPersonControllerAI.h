// The companion's controller: the cats' shared locomotion steered by its leader's input, at the
// leader's speeds while within 5 m, with a drift along a fixed offset close to the leader.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/player/CatLocomotion.h"

namespace prowl {

template <class T>
class TypeBuilder;

class NavMeshAgent;
class ThirdPersonController;

class ThirdPersonControllerAI : public CatLocomotion {
 public:
  static void describe(TypeBuilder<ThirdPersonControllerAI>& t);

  Ref<ThirdPersonController> mainPlayer;
  glm::vec3 offset{0, 0, 0};

  // Sound hooks, called by name from the companion's clips.
  void AttackSound();
  void SpecialSound();

 protected:
  void awake() override;
  // Placed a little above the ground (as the hunt places it beside the player), it stands on the
  // ground at once: it would otherwise hang there while the objective holds the game time at 0.
  void onEnable() override;
  void onStart() override;
  void update() override;
  void lateUpdate() override;
  void Move() override;

 private:
  float distance = 0;
  Ref<NavMeshAgent> _agent;
};

}  // namespace prowl
