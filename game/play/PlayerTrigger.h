// The simpler player health that the navigation-mesh animals bite: health, hit reaction and death
// animation, without failing the level.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class Animator;
class GameManager;
class HealthBarScript;

class PlayerTrigger : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayerTrigger>& t);

  static inline Ref<PlayerTrigger> instance;

  int maxhealth = 0;
  int damage = 0;  // per hit; the attacker passes nothing
  int currenthealth = 0;
  bool Playerdead = false;  // the navigation-mesh animals stop reacting to the player once set
  Ref<HealthBarScript> playerHealth;

  void DamagePlayer();
  void ShowgamePlayPanel();
  Sequence HealPlayer();
  Sequence PlayerDeath();

 protected:
  void awake() override;
  void onStart() override;

 private:
  void trigger(const char* odd, const char* even);

  Ref<Animator> anim;
  Ref<GameManager> gm;
};

}  // namespace prowl
