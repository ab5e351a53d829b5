// The player animal's health against the hunted animals: hit feedback, the heal after each
// feeding, the death sequence and the call that fails the level.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Binding.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/wildlife/PlayerHealthTarget.h"

namespace prowl {

class Animator;
class GameManager;
class HealthBarScript;
class Image;
class ParticleSystem;
class Text;

class PlayerHealth : public Behaviour, public PlayerHealthTarget {
 public:
  static void describe(TypeBuilder<PlayerHealth>& t);

  // One for the whole run; the hunted animals land no attack while it is set. Reset by the start
  // step of the next player.
  static inline bool playerDead = false;

  int MaxtHealth = 100;
  int CurrentHealth = 100;
  Ref<HealthBarScript> playerHealth;  // may be absent
  Ref<Text> healthtext;
  Ref<Image> hiteffectimag;
  Ref<GameObject> healthimprovetext;
  Prefab healparticle;
  Event<> DamageEvent;  // every hit that does not kill
  Event<> DeathEvent;   // for the scene's own bindings

  // The hunted animals' bite.
  void DamagePlayer(int DamageAmount) override;
  bool playerIsDead() const override { return playerDead; }
  // After a feeding that leaves animals alive.
  void PlayerHealingSys();
  Sequence HealPlayer();
  Sequence PlayerDeath();
  // Bound to the last clip event of the death animation: fails the level.
  void PlayerDeathFunction();
  void SetPlayerHealth();
  void BloodOverlayAlphaIncre();
  void HitImagealphaDecr();

  static constexpr int kHealAmount = 20;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  void trigger(const char* odd, const char* even);
  void showHealth(int value);

  Ref<ParticleSystem> healparti;
  Ref<Animator> anim;
  Ref<GameManager> gm;
};

}  // namespace prowl
