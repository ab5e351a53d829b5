// Camera collision: pull in at once, ease back out, and a floor over the terrain.
#include "packages/vcam/CameraCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void CameraCollider::describe(TypeBuilder<CameraCollider>& t) {
  t.name("CameraCollider");
  t.field("collideAgainst", &CameraCollider::collideAgainst);
  t.field("radius", &CameraCollider::radius);
  t.field("groundClearance", &CameraCollider::groundClearance);
  t.field("easeOutTime", &CameraCollider::easeOutTime);
  t.property("isPulledIn", &CameraCollider::isPulledIn);
  t.check([](CameraCollider& c, const ReadContext& where) {
    // Phrasing the test as a negated >= also rejects NaN, which fails every comparison; infinity
    // passes it and is caught by isfinite.
    if (!(c.radius >= 0) || !std::isfinite(c.radius)) where.at("radius").fail("a radius of 0 or more");
    if (!(c.groundClearance >= 0) || !std::isfinite(c.groundClearance))
      where.at("groundClearance").fail("a clearance of 0 or more");
    if (!(c.easeOutTime >= 0) || !std::isfinite(c.easeOutTime)) where.at("easeOutTime").fail("0 or more seconds");
  });
}

void CameraCollider::onEnable() {
  // A camera switched on starts where it wants to be.
  distance_ = -1;
  physics_ = engine().system<PhysicsWorld>();
  // The caster is built once and kept through later enables. With no physics world it stays empty,
  // and resolve then hands back the wanted place untouched.
  if (physics_ && !caster_) caster_.emplace(*physics_);
}

glm::vec3 CameraCollider::resolve(glm::vec3 target, glm::vec3 wanted, float dt) {
  pulledIn_ = false;
  if (!caster_) return wanted;
  const glm::vec3 delta = wanted - target;
  const float want = glm::length(delta);
  glm::vec3 placed = wanted;
  // A lens practically on its target has no direction to normalise, so the cast is skipped and
  // distance_ keeps its last value.
  if (want > 1e-4f) {
    const glm::vec3 dir = delta / want;
    SphereCastFilter filter;
    filter.layerMask = collideAgainst.bits;
    filter.staticOnly = true;
    const auto hit = caster_->cast(target, radius, dir, want, filter);
    const float clear = hit ? hit->distance : want;
    // A negative distance_ takes the cast result without easing. Otherwise only a longer way is
    // eased: from 2 m with 5 m clear, easeOutTime 0.3 and dt 0.1, the factor is 1 - e^-1 = 0.63,
    // giving about 3.9 m.
    if (distance_ < 0 || clear <= distance_) {
      distance_ = clear;  // in at once: the lens never shows the inside of a rock
    } else if (easeOutTime > 0) {
      // Three time constants bring it 95 % of the way out in easeOutTime.
      distance_ += (clear - distance_) * (1.0f - std::exp(-3.0f * std::max(dt, 0.0f) / easeOutTime));
    } else {
      distance_ = clear;
    }
    // The sphere cast knows nothing of groundClearance, so the line is walked again over the
    // terrain. The cut is stored in distance_, so next frame eases out from there.
    distance_ = std::min(clearAlongLine(target, dir, std::min(distance_, want)), distance_);
    // Easing only approaches the full distance, so a millimetre of slack lets the flag clear.
    pulledIn_ = distance_ < want - 1e-3f;
    placed = target + dir * distance_;
  }
  // Only a target that is itself too near the ground lifts the lens.
  const float floor = terrainHeightAt(placed) + groundClearance;
  // Off every terrain the floor is -infinity and this never holds.
  if (placed.y < floor) {
    placed.y = floor;
    pulledIn_ = true;
  }
  return placed;
}

float CameraCollider::clearAlongLine(glm::vec3 target, glm::vec3 dir, float distance) {
  constexpr float kStep = 0.2f;
  // The bound runs one step past the end so that the clamped last sample lands on the end itself:
  // a distance of 0.5 is sampled at 0.2, 0.4 and 0.5.
  for (float d = kStep; d < distance + kStep; d += kStep) {
    const float at = std::min(d, distance);
    const glm::vec3 p = target + dir * at;
    // Backs off a whole step from the first low sample: failing at 0.5 returns 0.3, failing at 0.2
    // returns 0.
    if (p.y < terrainHeightAt(p) + groundClearance) return std::max(0.0f, at - kStep);
  }
  return distance;
}

float CameraCollider::terrainHeightAt(glm::vec3 p) {
  if (!physics_) return -std::numeric_limits<float>::infinity();
  // The terrains are listed again whenever colliders come or go.
  if (physics_->colliders().size() != collidersSeen_) {
    collidersSeen_ = physics_->colliders().size();
    terrains_.clear();
    for (Collider* c : physics_->colliders())
      if (auto* t = dynamic_cast<TerrainCollider*>(c)) terrains_.emplace_back(t);
  }
  float best = -std::numeric_limits<float>::infinity();
  for (const Ref<TerrainCollider>& ref : terrains_) {
    TerrainCollider* t = ref.get();
    // Tested on every call, so a terrain that is disabled or moved to another layer drops out
    // without a new listing.
    if (!t || !t->isActiveAndEnabled() || t->isTrigger() || !collideAgainst.contains(t->gameObject().layer())) continue;
    const glm::vec3 corner = t->transform().position();
    const glm::vec3 extent = t->size() * glm::abs(t->transform().lossyScale());
    // The position counts as the low x/z corner, with the ground reaching toward +x and +z, edges
    // included.
    if (p.x < corner.x || p.z < corner.z || p.x > corner.x + extent.x || p.z > corner.z + extent.z) continue;
    best = std::max(best, t->heightAt(p.x, p.z));
  }
  return best;
}

}  // namespace prowl
