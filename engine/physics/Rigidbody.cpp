// Rigidbody component: hands its settings to the physics world for its collider.
#include "engine/physics/Rigidbody.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Stores one body's settings in members and hands the full set to the physics world through apply,
// which runs after each setter here except setVelocity and when a collider takes on the body. The
// link to the world is collider_: colliderAvailable sets it, colliderGone and onDestroy clear it.
// While there is no collider, or the world does not hold its handle, the setters only store their
// value, velocity reads zero, and impulses and new velocities are dropped.
void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.name("Rigidbody");
  t.field("mass", &Rigidbody::mass_);
  t.field("isKinematic", &Rigidbody::isKinematic_);
  t.field("freezeRotation", &Rigidbody::freezeRotation_);
  t.field("useGravity", &Rigidbody::useGravity_);
  t.field("drag", &Rigidbody::drag_);
  t.field("angularDrag", &Rigidbody::angularDrag_);
  // Velocity is a property with accessors because its value lives in the physics world, not in a
  // member here.
  t.property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
  t.op("addImpulse", &Rigidbody::addImpulse);
}

void Rigidbody::setMass(float mass) {
  // Written as a negated comparison so that NaN is rejected too; the throw comes before the
  // assignment, so a bad value leaves the old mass in place.
  if (!(mass > 0)) throw std::invalid_argument("Rigidbody mass must be greater than 0");
  mass_ = mass;
  apply();
}

void Rigidbody::setIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  apply();
}

void Rigidbody::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  apply();
}

void Rigidbody::setUseGravity(bool gravity) {
  useGravity_ = gravity;
  apply();
}

void Rigidbody::addImpulse(glm::vec3 impulse) {
  if (collider_ && collider_->physics() && collider_->physics()->contains(collider_->handle()))
    collider_->physics()->addImpulse(collider_->handle(), impulse);
}

glm::vec3 Rigidbody::velocity() const {
  if (collider_ && collider_->physics() && collider_->physics()->contains(collider_->handle()))
    return collider_->physics()->velocity(collider_->handle());
  return glm::vec3(0.0f);
}

void Rigidbody::setVelocity(glm::vec3 velocity) {
  if (collider_ && collider_->physics() && collider_->physics()->contains(collider_->handle()))
    collider_->physics()->setVelocity(collider_->handle(), velocity);
}

void Rigidbody::onEnable() {
  if (collider_) return;
  // Picks up colliders that already have a handle in a world. Every one is offered, and
  // colliderAvailable keeps the first that qualifies.
  for (Collider* c : gameObject().getComponents<Collider>())
    if (c->handle() && c->physics()) colliderAvailable(*c);
}

void Rigidbody::onDestroy() {
  if (collider_ && collider_->alive() && collider_->physics() && collider_->physics()->contains(collider_->handle()))
    collider_->physics()->removeRigidBody(collider_->handle());
  collider_ = nullptr;
}

void Rigidbody::colliderAvailable(Collider& c) {
  // The first solid collider of the object carries the body; a character controller never does.
  if (collider_ && collider_ != &c) return;
  if (c.isTrigger() || dynamic_cast<CharacterController*>(&c)) return;
  collider_ = &c;
  apply();
}

// Drops only the link and looks for no replacement; the settings stay in the members, ready for
// the next colliderAvailable.
void Rigidbody::colliderGone(Collider& c) {
  if (collider_ == &c) collider_ = nullptr;
}

void Rigidbody::apply() {
  if (!collider_ || !collider_->physics() || !collider_->physics()->contains(collider_->handle())) return;
  RigidBodyDesc d;
  d.mass = mass_;
  d.isKinematic = isKinematic_;
  d.freezeRotation = freezeRotation_;
  d.useGravity = useGravity_;
  d.linearDamping = drag_;
  d.angularDamping = angularDrag_;
  // A rejected description is logged with the object's path instead of reaching the caller, so the
  // setters keep the new value even then.
  try {
    collider_->physics()->setRigidBody(collider_->handle(), d);
  } catch (const std::exception& e) {
    engine().log().error("Rigidbody on " + gameObject().path() + ": " + e.what());
  }
}

}  // namespace prowl
