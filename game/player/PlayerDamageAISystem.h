// Turns the player animal's attacks into damage on the hunted animals: a ray straight ahead on the
// frame an attack flag is up, at most one damaging hit per AttackTime.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class CheetahController;
class NavAnimal;
class ParticleSystem;
class WildAgent;

class PlayerDamageAISystem : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayerDamageAISystem>& t);

  float AttackDistance = 4;
  float AttackTime = 1;
  int32_t simpleDamageAmount = 5;
  int32_t specialDamageAmount = 10;
  LayerMask CoPlayerlayer;  // the layers the ray passes through (the companion's)
  Prefab hitEffectPrefab;
  Ref<GameObject> PlayerObject;  // its position, forward and scale define the ray

  void PlayHitparticles() {}

  static constexpr float kRagdollForce = 400;
  static constexpr float kHitEffectHeight = 0.8f;

 protected:
  void onStart() override;
  void update() override;

 private:
  glm::vec3 rayOrigin() const;
  bool biteHerdAnimal();
  void announceHerdKill();
  void showBite(int32_t amount, const Transform& at);

  Ref<ParticleSystem> hiteffectparticle;
  Ref<CheetahController> cheetahcontroller;
  Ref<WildAgent> TargetAgent;
  Ref<NavAnimal> bittenHerd_;  // the last herd animal bitten, until it falls
  std::optional<RaycastHit> hit;
  float m_Timer = 0;
  bool InRange = false;
  Color LineColor = Color::rgba(0, 1, 0, 1);
};

}  // namespace prowl
