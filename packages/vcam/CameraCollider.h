// Keeps a following virtual camera on a clear line to its target: a sphere cast from the target
// toward the wanted place pulls the lens in to the first static collider or terrain in the way,
// and in again wherever the line runs closer to the terrain than a clearance (along the line, so
// the lens never rises over the target), and eases it back out once the way is clear. Triggers and
// anything that moves (animals, bodies, the player, the companion) never push it.
#pragma once

#include <cstddef>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/physics/SphereCaster.h"

namespace prowl {

template <class T>
class TypeBuilder;

class PhysicsWorld;
class TerrainCollider;

class CameraCollider : public Behaviour {
 public:
  static void describe(TypeBuilder<CameraCollider>& t);

  LayerMask collideAgainst{(1u << layers::kDefault) | (1u << layers::kGround) | (1u << layers::kProps)};
  float radius = 0.2f;           // of the sphere kept clear around the lens, metres
  float groundClearance = 0.2f;  // the lens stays this far above the terrain under it
  float easeOutTime = 0.3f;      // seconds to come back most of the way once the way is clear

  // From the virtual camera, each frame: where the lens goes, given the point it follows and where
  // it would be with nothing in the way.
  glm::vec3 resolve(glm::vec3 target, glm::vec3 wanted, float dt);
  // Closer to the target than it wants to be, this frame.
  bool isPulledIn() const { return pulledIn_; }
  // The highest terrain under p on the layers it collides against; -infinity off every terrain.
  float terrainHeightAt(glm::vec3 p);

 protected:
  void onEnable() override;

 private:
  float clearAlongLine(glm::vec3 target, glm::vec3 dir, float distance);

  PhysicsWorld* physics_ = nullptr;
  std::optional<SphereCaster> caster_;
  float distance_ = -1;  // the distance from the target allowed now; negative until the first frame
  bool pulledIn_ = false;
  std::vector<Ref<TerrainCollider>> terrains_;
  std::size_t collidersSeen_ = 0;  // the world's collider count when the terrains were listed
};

}  // namespace prowl
