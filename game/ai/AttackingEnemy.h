// A wild animal that only ever flees: it wanders like the others and runs off whenever the player
// comes into its trigger volume, whatever the player's state.
#pragma once

#include "game/ai/NavAnimal.h"

namespace prowl {

class AttackingEnemy : public NavAnimal {
 public:
  static void describe(TypeBuilder<AttackingEnemy>& t);

  void onTriggerEnter(Collider& other) override;

 protected:
  // The serialised `dead` stands: a body placed dead in the scene never wakes.
  void onStart() override { prepare(); }
  void layOutBody() override;
};

}  // namespace prowl
