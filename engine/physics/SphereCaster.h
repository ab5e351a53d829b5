// A sphere swept along a line through a physics world: the first collider it touches. Built on
// the world's public queries (one overlap around the sweep for candidates, then a closed-form
// sweep against each candidate's shape), so it needs nothing from the world's inside.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace prowl {

class PhysicsWorld;

struct SphereCastHit {
  glm::vec3 point{0.0f};   // the contact on the collider's surface
  glm::vec3 normal{0.0f};  // the surface normal there, toward the sphere
  float distance = 0.0f;   // how far the centre travelled before the contact
  ColliderHandle handle;
  Collider* collider = nullptr;
};

struct SphereCastFilter {
  std::uint32_t layerMask = kDefaultRaycastLayers;
  bool includeTriggers = false;
  bool staticOnly = false;  // pass over rigid bodies and characters
};

class SphereCaster {
 public:
  // Room for the candidates of a sweep through dense scenery, so a camera swinging past a thicket
  // for the first time does not touch the heap.
  explicit SphereCaster(const PhysicsWorld& world) : world_(&world) { candidates_.reserve(kCandidateRoom); }

  // Colliders the sphere already touches at the origin are passed over, as rays pass over what
  // they start in. A zero direction, a distance of 0 or a bad radius find nothing.
  std::optional<SphereCastHit> cast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                    const SphereCastFilter& filter = {});

 private:
  struct TerrainMetres {
    std::shared_ptr<const Heightfield> field;
    float maxHeight = 0;
    std::vector<float> heights;
  };
  const std::vector<float>& metres(const std::shared_ptr<const Heightfield>& field, float maxHeight);

  static constexpr std::size_t kCandidateRoom = 256;

  const PhysicsWorld* world_;
  std::vector<ColliderHandle> candidates_;
  std::vector<TerrainMetres> terrains_;  // heights in metres, kept while the grid and its scale last
};

}  // namespace prowl
