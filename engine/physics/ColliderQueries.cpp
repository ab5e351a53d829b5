// Closed-form ray and sphere tests per shape, read from the records' frames and sizes.
#include "engine/physics/ColliderQueries.h"

#include <glm/geometric.hpp>

namespace prowl {

// Answers ray, sphere and overlap questions about collider records. castRay() lets the store
// propose candidates, filters them, and asks rayShape() for the exact hit, shortening the ray as
// nearer ones turn up. Tests against boxes, capsules and heightfields move the input into the
// shape's own frame, while meshes go to the Bullet bridge. overlapping() picks a closed-form test
// when a heightfield or sphere is involved, reusing sphereTouches() for the latter, and leaves the
// remaining pairs to Bullet.
std::optional<shapemath::RayHit> ColliderQueries::rayShape(const ColliderRecord& r, glm::vec3 o, glm::vec3 d,
                                                           float maxT) {
  if (r.desc.shape.type == ShapeType::Mesh) return bridge_.rayMesh(r, o, d, maxT);
  // The frame holds rotation and offset while sizes are already scaled, so lengths survive the
  // change of frame and t means the same in local and world space.
  const glm::vec3 lo = r.toLocal(o), ld = r.dirToLocal(d);
  std::optional<shapemath::RayHit> h;
  switch (r.desc.shape.type) {
    case ShapeType::Box:
      h = shapemath::rayBox(lo, ld, r.half, maxT);
      break;
    case ShapeType::Sphere:
      h = shapemath::raySphere(lo, ld, r.radius, maxT);
      break;
    case ShapeType::Capsule:
      h = shapemath::rayCapsule(lo, ld, r.radius, r.halfSegment, maxT);
      break;
    case ShapeType::Terrain:
      // The grid counts from its corner rather than the shape's centre; a pure offset leaves the
      // direction and the normal unchanged.
      h = shapemath::rayHeightGrid(r.grid, lo - r.gridCorner, ld, maxT);
      break;
    case ShapeType::Mesh:
      break;
  }
  if (h) h->normal = r.dirToWorld(h->normal);
  return h;
}

RayResult ColliderQueries::castRay(glm::vec3 o, glm::vec3 d, float maxT, std::uint32_t mask, bool includeTriggers,
                                   const ColliderRecord* ignore) {
  RayResult best;
  // On a miss record stays null and distance stays maxT, so callers must test record.
  best.distance = maxT;
  // The returned value tells the store how far the ray still matters, which is why rejected
  // candidates return the current best too.
  store_.ray(o, d, maxT, [&](ColliderRecord& r, float tEnter) {
    if (&r == ignore || !r.alive || !(mask & layerBit(r.desc.layer)) || (!includeTriggers && !r.solid()) ||
        tEnter > best.distance || (ignore && sameGroup(r, *ignore)))
      return best.distance;
    // Accepting any first hit lets one at exactly maxT count. After that a hit must be strictly
    // nearer, so of two at equal distance the first one found stays.
    if (const auto h = rayShape(r, o, d, best.distance); h && (!best.record || h->t < best.distance)) {
      best.record = &r;
      best.distance = h->t;
      best.normal = h->normal;
    }
    return best.distance;
  });
  return best;
}

bool ColliderQueries::sphereTouches(const ColliderRecord& r, glm::vec3 c, float radius) {
  switch (r.desc.shape.type) {
    case ShapeType::Box: {
      const glm::vec3 l = r.toLocal(c);
      const glm::vec3 q = shapemath::closestOnBox(l, r.half);
      // Squared lengths avoid a root, and the strict comparison means that merely touching is no
      // overlap. The round shapes follow the same rule: radii 0.5 and 1 give a reach of 1.5, so
      // centres 1.5 apart do not count.
      return glm::dot(l - q, l - q) < radius * radius;
    }
    case ShapeType::Sphere: {
      const float reach = radius + r.radius;
      return glm::dot(c - r.origin, c - r.origin) < reach * reach;
    }
    case ShapeType::Capsule: {
      const glm::vec3 axis = r.dirToWorld(glm::vec3(0.0f, r.halfSegment, 0.0f));
      const glm::vec3 q = shapemath::closestOnSegment(c, r.origin - axis, r.origin + axis);
      const float reach = radius + r.radius;
      return glm::dot(c - q, c - q) < reach * reach;
    }
    case ShapeType::Terrain:
      return shapemath::sphereOverlapsHeightGrid(r.grid, r.toLocal(c) - r.gridCorner, radius);
    case ShapeType::Mesh:
      return bridge_.sphereTouches(r, c, radius);
  }
  return false;
}

// Heightfields against the round shapes and boxes in closed form; Bullet for the rest.
bool ColliderQueries::overlapping(const ColliderRecord& a, const ColliderRecord& b) {
  const ColliderRecord* terrain =
      a.desc.shape.type == ShapeType::Terrain ? &a : (b.desc.shape.type == ShapeType::Terrain ? &b : nullptr);
  // Without a heightfield this is simply a, and the test below keeps it from being used.
  const ColliderRecord* other = terrain == &a ? &b : &a;
  if (terrain && other->desc.shape.type != ShapeType::Terrain && other->desc.shape.type != ShapeType::Mesh) {
    auto local = [&](glm::vec3 p) { return terrain->toLocal(p) - terrain->gridCorner; };
    switch (other->desc.shape.type) {
      case ShapeType::Sphere:
        return shapemath::sphereOverlapsHeightGrid(terrain->grid, local(other->origin), other->radius);
      case ShapeType::Capsule: {
        const glm::vec3 axis = other->dirToWorld(glm::vec3(0.0f, other->halfSegment, 0.0f));
        return shapemath::capsuleOverlapsHeightGrid(terrain->grid, local(other->origin - axis),
                                                    local(other->origin + axis), other->radius);
      }
      case ShapeType::Box:
        // The product of the two bases is the box's orientation as seen from the heightfield.
        return shapemath::boxOverlapsHeightGrid(terrain->grid, local(other->origin),
                                                glm::transpose(terrain->basis) * other->basis, other->half);
      default:
        break;
    }
  }
  // A sphere against the other primitives, as the sphere queries do it.
  const ColliderRecord* sphere =
      a.desc.shape.type == ShapeType::Sphere ? &a : (b.desc.shape.type == ShapeType::Sphere ? &b : nullptr);
  const ColliderRecord* rest = sphere == &a ? &b : &a;
  // A sphere on a heightfield has already returned above, so the rest here is a box, sphere or
  // capsule.
  if (sphere && rest->desc.shape.type != ShapeType::Mesh) return sphereTouches(*rest, sphere->origin, sphere->radius);
  return bridge_.touching(a, b);
}

}  // namespace prowl
