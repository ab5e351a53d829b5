// Lets a character-controller object shove loose rigid bodies it walks into.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"

namespace prowl {

template <class T>
class TypeBuilder;

class BasicRigidBodyPush : public Behaviour {
 public:
  static void describe(TypeBuilder<BasicRigidBodyPush>& t);

  LayerMask pushLayers;
  bool canPush = false;
  float strength = 1.1f;

  void onControllerColliderHit(const ControllerColliderHit& hit) override;

 private:
  void PushRigidBodies(const ControllerColliderHit& hit);
};

}  // namespace prowl
