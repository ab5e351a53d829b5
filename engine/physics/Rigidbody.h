// A simulated body: makes the first solid collider on its object move under gravity, contacts and
// impulses (or, kinematic, follow its transform and push what it meets).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/NonNegative.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Collider;

class Rigidbody : public Component {
 public:
  static void describe(TypeBuilder<Rigidbody>& t);

  float mass() const { return mass_; }
  // Mass must be above 0 (std::invalid_argument otherwise).
  void setMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool gravity);

  // An instant change of momentum; ignored by kinematic bodies.
  void addImpulse(glm::vec3 impulse);
  glm::vec3 velocity() const;
  void setVelocity(glm::vec3 velocity);

  // The collider that carries the body, or null before there is one.
  Collider* bodyCollider() const { return collider_; }

 protected:
  void onEnable() override;
  void onDestroy() override;

 private:
  friend class Collider;
  void colliderAvailable(Collider& c);
  void colliderGone(Collider& c);
  void apply();

  NonNegative<float> mass_{1.0f};
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  bool useGravity_ = true;
  NonNegative<float> drag_{0.0f};
  NonNegative<float> angularDrag_{0.05f};
  Collider* collider_ = nullptr;
};

}  // namespace prowl
