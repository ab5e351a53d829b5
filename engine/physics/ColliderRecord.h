// What the physics world knows of one collider: its description, scaled shape sizes, world frame
// and bounds. Queries, triggers and the character mover read this; Bullet's part stays opaque.
#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/QueryGrid.h"
#include "engine/physics/ShapeMath.h"

namespace prowl {

struct BulletObject;

struct ColliderRecord : GridItem {
  ColliderRecord();
  ~ColliderRecord();
  ColliderRecord(const ColliderRecord&) = delete;
  ColliderRecord& operator=(const ColliderRecord&) = delete;

  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool alive = false;
  ColliderDesc desc;
  bool isCharacter = false;
  CharacterDesc character;
  std::optional<RigidBodyDesc> body;

  // Scaled shape sizes for the closed-form tests (capsules and characters: radius and half the
  // distance between the cap centres).
  glm::vec3 half{0.0f};
  float radius = 0.0f;
  float halfSegment = 0.0f;
  std::vector<float> terrainHeights;  // metres; the height grid and Bullet's heightfield read them
  shapemath::HeightGrid grid;
  glm::vec3 gridCorner{0.0f};  // the grid's origin in the shape's frame

  // The shape's frame in the world: the pose moved by the shape's centre.
  glm::vec3 origin{0.0f};
  glm::mat3 basis{1.0f};

  bool inScene = false;  // enabled with something to collide: filed in the grid, known to Bullet
  bool wasActive = false;
  std::uint32_t revision = 0;  // grows whenever the collider moves or changes shape

  // Characters: capsule radius and half the distance between the cap centres, scaled.
  float capRadius = 0.0f;
  float capHalf = 0.0f;
  glm::vec3 capCenter{0.0f};  // capsule centre relative to the pose's origin
  glm::vec3 velocity{0.0f};
  bool grounded = false;
  CharacterMove move;

  std::unique_ptr<BulletObject> bullet;  // null for a shape with nothing to collide (empty mesh)

  bool dynamic() const { return body && !body->isKinematic; }
  bool solid() const { return !desc.isTrigger; }
  ColliderHandle handle() const { return ColliderHandle{index, generation}; }

  glm::vec3 toLocal(glm::vec3 p) const { return glm::transpose(basis) * (p - origin); }
  glm::vec3 dirToLocal(glm::vec3 v) const { return glm::transpose(basis) * v; }
  glm::vec3 toWorld(glm::vec3 p) const { return basis * p + origin; }
  glm::vec3 dirToWorld(glm::vec3 v) const { return basis * v; }
};

// The parts of one body or character never meet each other.
inline bool sameGroup(const ColliderRecord& a, const ColliderRecord& b) {
  return a.desc.group != 0 && a.desc.group == b.desc.group;
}

}  // namespace prowl
