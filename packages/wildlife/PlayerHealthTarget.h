// What the hunted animals need of the player: a body to sense and a health that their attacks land on.
// The game's player health implements it and registers with the engine's WildlifeSystem:
//
//   void onEnable() override  { WildlifeSystem::of(engine())->registerPlayer(*this, transform()); }
//   void onDisable() override { WildlifeSystem::of(engine())->unregisterPlayer(*this); }
//
// The last one registered is the player; agents sense its transform and bite through it.
#pragma once

namespace prowl {

class PlayerHealthTarget {
 public:
  virtual ~PlayerHealthTarget() = default;

  // One landed attack of `amount` health.
  virtual void DamagePlayer(int amount) = 0;
  // While true no attack lands and the animals stop hunting the player.
  virtual bool playerIsDead() const = 0;
};

}  // namespace prowl
