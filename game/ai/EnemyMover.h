// Keeps its object facing the player head-on while the player stays in its trigger volume.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class EnemyMover : public Behaviour {
 public:
  static void describe(TypeBuilder<EnemyMover>& t);

  void onTriggerStay(Collider& other) override;
};

}  // namespace prowl
