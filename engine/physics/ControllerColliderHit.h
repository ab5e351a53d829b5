// What a character controller's move ran into, as its object's behaviours are told.
#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace prowl {

class CharacterController;

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  // The part of the move (its horizontal or its vertical pass) that made contact: its unit
  // direction and how far it had gone.
  glm::vec3 moveDirection{0.0f};
  float moveLength = 0.0f;

  GameObject& gameObject() const { return collider->gameObject(); }
  Transform& transform() const { return collider->transform(); }
  Rigidbody* rigidbody() const { return collider->attachedRigidbody(); }
};

}  // namespace prowl
