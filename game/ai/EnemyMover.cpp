// Faces the player who stays in the trigger volume.
#include "game/ai/EnemyMover.h"

#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void EnemyMover::describe(TypeBuilder<EnemyMover>& t) { t.name("EnemyMover"); }

// Looks back along the player's own forward axis, so a tilted player tilts it too.
void EnemyMover::onTriggerStay(Collider& other) {
  if (other.gameObject().tag() != "Player") return;
  transform().setRotation(rotation::lookRotation(-other.transform().forward()));
}

}  // namespace prowl
