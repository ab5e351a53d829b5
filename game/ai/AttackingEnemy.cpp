// The fleeing-only wild animal.
#include "game/ai/AttackingEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TypeBuilder.h"
#include "game/play/HealthBarScript.h"

namespace prowl {

namespace {
const glm::vec3 kBodySize{0.6f, 0.75f, 1.28f};
const glm::vec3 kBodyCenter{1.0f, 0.4f, 0.0f};
}  // namespace

void AttackingEnemy::describe(TypeBuilder<AttackingEnemy>& t) {
  t.name("AttackingEnemy");
  describeShared(t);
}

void AttackingEnemy::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != "Player" || dead) return;
  Running();
}

// The box keeps whatever enabled state the scene gave it.
void AttackingEnemy::layOutBody() {
  if (auto* box = getComponent<BoxCollider>()) {
    box->setSize(kBodySize);
    box->setCenter(kBodyCenter);
  }
}

}  // namespace prowl
