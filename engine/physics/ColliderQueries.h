// Rays, sphere tests and shape-against-shape overlap over the collider records: the grid finds
// the candidates, closed-form tests answer for the common shapes and Bullet for meshes.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/ColliderStore.h"

namespace prowl {

struct RayResult {
  ColliderRecord* record = nullptr;
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

class ColliderQueries {
 public:
  ColliderQueries(ColliderStore& store, BulletBridge& bridge) : store_(store), bridge_(bridge) {}

  // The nearest collider the ray meets within maxT; ignore (and its group) is skipped.
  RayResult castRay(glm::vec3 o, glm::vec3 d, float maxT, std::uint32_t mask, bool includeTriggers,
                    const ColliderRecord* ignore);
  bool sphereTouches(const ColliderRecord& r, glm::vec3 c, float radius);
  // Calls f for each collider the sphere overlaps, in no particular order.
  template <class F>
  void sphere(glm::vec3 c, float radius, std::uint32_t mask, bool includeTriggers, F&& f);
  // Do two colliders interpenetrate? (the trigger test)
  bool overlapping(const ColliderRecord& a, const ColliderRecord& b);

 private:
  std::optional<shapemath::RayHit> rayShape(const ColliderRecord& r, glm::vec3 o, glm::vec3 d, float maxT);

  ColliderStore& store_;
  BulletBridge& bridge_;
};

template <class F>
void ColliderQueries::sphere(glm::vec3 c, float radius, std::uint32_t mask, bool includeTriggers, F&& f) {
  store_.query(c - glm::vec3(radius), c + glm::vec3(radius), [&](ColliderRecord& r) {
    if (r.alive && (mask & layerBit(r.desc.layer)) && (includeTriggers || r.solid()) && sphereTouches(r, c, radius))
      f(r);
  });
}

}  // namespace prowl
