// A wild animal on the navigation mesh: it wanders with pauses, and when the player comes into its
// trigger volume a prey animal flees while an aggressive one stops, turns and bites.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/scene/EnumTraits.h"
#include "game/ai/NavAnimal.h"

namespace prowl {

class BoxCollider;
class GameObject;
class PlayerTrigger;

class NavmeshMovement : public NavAnimal {
 public:
  enum class EnemyType : int32_t { Runnig = 0, Attacking = 1 };

  static void describe(TypeBuilder<NavmeshMovement>& t);

  EnemyType enemytype = EnemyType::Runnig;

  int32_t biteDamage = 10;  // what a bite takes from the health the HUD shows

  // An aggressive animal attacks a player who comes into its volume nearer than this.
  static constexpr float kAttackReach = 5.0f;

  // One bite on the player's simpler health; called by the attack clip at the moment it lands.
  void GiveDamage();

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 protected:
  void onStart() override;
  void onDying() override;
  void layOutBody() override;

 private:
  bool playerIsDown(GameObject& player) const;
  void Attacking(GameObject& target);
  void DoAttackAnimation();
  Sequence waitforAttack();

  Ref<BoxCollider> box;
  Ref<PlayerTrigger> playertrigger;
  Ref<GameObject> target;
  bool canAttack = true;
};

template <>
struct EnumTraits<NavmeshMovement::EnemyType> {
  static constexpr std::pair<NavmeshMovement::EnemyType, std::string_view> values[] = {
      {NavmeshMovement::EnemyType::Runnig, "Runnig"}, {NavmeshMovement::EnemyType::Attacking, "Attacking"}};
};

}  // namespace prowl
