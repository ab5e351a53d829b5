// Pushing rigid bodies out of the way of a moving character.
#include "game/player/BasicRigidBodyPush.h"

#include "engine/core/GameObject.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

namespace {
// Below this the character is coming down on the body, not walking into it.
constexpr float kLowestPushDirectionY = -0.3f;
}  // namespace

void BasicRigidBodyPush::describe(TypeBuilder<BasicRigidBodyPush>& t) {
  t.name("BasicRigidBodyPush");
  t.field("pushLayers", &BasicRigidBodyPush::pushLayers);
  t.field("canPush", &BasicRigidBodyPush::canPush);
  t.field("strength", &BasicRigidBodyPush::strength);
}

void BasicRigidBodyPush::onControllerColliderHit(const ControllerColliderHit& hit) {
  if (canPush) PushRigidBodies(hit);
}

void BasicRigidBodyPush::PushRigidBodies(const ControllerColliderHit& hit) {
  Rigidbody* body = hit.rigidbody();
  if (!body || body->isKinematic()) return;
  if (!pushLayers.contains(body->gameObject().layer())) return;
  if (hit.moveDirection.y < kLowestPushDirectionY) return;
  body->addImpulse(glm::vec3(hit.moveDirection.x, 0.0f, hit.moveDirection.z) * strength);
}

}  // namespace prowl
