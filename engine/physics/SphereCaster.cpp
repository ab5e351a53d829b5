// Sphere sweeps as rays against each shape grown by the radius (boxes, spheres, capsules) and as
// exact sphere sweeps against height grids and triangles.
#include "engine/physics/SphereCaster.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/Heightfield.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeMath.h"

namespace prowl {

namespace {

using shapemath::RayHit;

void keepNearest(std::optional<RayHit>& best, const std::optional<RayHit>& h) {
  if (h && (!best || h->t < best->t)) best = h;
}

// A capsule along the given local axis: the axis is swapped with y, which keeps distances.
std::optional<RayHit> rayCapsuleAlong(int axis, glm::vec3 o, glm::vec3 d, float radius, float halfSegment, float maxT) {
  if (axis != 1) {
    std::swap(o[axis], o[1]);
    std::swap(d[axis], d[1]);
  }
  auto h = shapemath::rayCapsule(o, d, radius, halfSegment, maxT);
  if (h && axis != 1) std::swap(h->normal[axis], h->normal[1]);
  return h;
}

// A box grown by r on every side (the space a sphere's centre cannot enter): three slabs, each
// grown along one axis, and a capsule along each of the twelve edges, whose caps round the corners.
std::optional<RayHit> rayRoundedBox(glm::vec3 o, glm::vec3 d, glm::vec3 half, float r, float maxT) {
  std::optional<RayHit> best;
  for (int axis = 0; axis < 3; ++axis) {
    glm::vec3 slab = half;
    slab[axis] += r;
    keepNearest(best, shapemath::rayBox(o, d, slab, maxT));
  }
  for (int axis = 0; axis < 3; ++axis) {
    const int b = (axis + 1) % 3, c = (axis + 2) % 3;
    for (float sb : {-1.0f, 1.0f}) {
      for (float sc : {-1.0f, 1.0f}) {
        glm::vec3 edge(0.0f);
        edge[b] = sb * half[b];
        edge[c] = sc * half[c];
        keepNearest(best, rayCapsuleAlong(axis, o - edge, d, r, half[axis], maxT));
      }
    }
  }
  return best;
}

// The shape's frame in the world: where its centre is and how it is turned.
struct ShapeFrame {
  glm::vec3 origin{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 toLocal(glm::vec3 p) const { return glm::conjugate(rotation) * (p - origin); }
  glm::vec3 dirToLocal(glm::vec3 v) const { return glm::conjugate(rotation) * v; }
  glm::vec3 toWorld(glm::vec3 p) const { return rotation * p + origin; }
  glm::vec3 dirToWorld(glm::vec3 v) const { return rotation * v; }
};

bool finiteVec(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const std::vector<float>& SphereCaster::metres(const std::shared_ptr<const Heightfield>& field, float maxHeight) {
  for (const TerrainMetres& t : terrains_)
    if (t.field == field && t.maxHeight == maxHeight) return t.heights;
  // A handful of terrains at most; a scene that swaps grids starts the cache over.
  if (terrains_.size() >= 4) terrains_.clear();
  TerrainMetres& t = terrains_.emplace_back();
  t.field = field;
  t.maxHeight = maxHeight;
  t.heights.reserve(field->heights().size());
  for (float h : field->heights()) t.heights.push_back(h * maxHeight);
  return t.heights;
}

std::optional<SphereCastHit> SphereCaster::cast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                                const SphereCastFilter& filter) {
  const float dirLen = glm::length(direction);
  if (!(dirLen > 1e-8f) || !(maxDistance > 0.0f) || !(radius >= 0.0f) || !std::isfinite(radius) || !finiteVec(origin) ||
      !finiteVec(direction))
    return std::nullopt;
  const glm::vec3 dir = direction / dirLen;
  const float length = std::min(maxDistance, 1e5f);
  const PhysicsWorld& world = *world_;

  // Everything the swept sphere can touch lies inside the sphere around the whole sweep.
  world.overlapSphere(origin + dir * (0.5f * length), 0.5f * length + radius, filter.layerMask, filter.includeTriggers,
                      candidates_);

  std::optional<SphereCastHit> best;
  auto consider = [&](ColliderHandle h, float distance, glm::vec3 normal) {
    if (!(distance > 0.0f) || distance > length || (best && best->distance <= distance)) return;
    SphereCastHit hit;
    hit.distance = distance;
    hit.normal = glm::normalize(normal);
    hit.point = origin + dir * distance - hit.normal * radius;
    hit.handle = h;
    hit.collider = world.owner(h);
    best = hit;
  };

  for (ColliderHandle h : candidates_) {
    Collider* owner = world.owner(h);
    if (filter.staticOnly && (owner ? !owner->isStatic() : (world.isCharacter(h) || world.hasRigidBody(h)))) continue;
    const ShapeDesc& shape = world.shape(h);
    const Pose pose = world.pose(h);
    const glm::vec3 s = glm::abs(pose.scale);
    ShapeFrame f;
    // Characters stay upright whatever the pose says.
    if (!world.isCharacter(h)) f.rotation = glm::normalize(pose.rotation);
    f.origin = pose.position + f.rotation * (shape.center * s);
    const glm::vec3 lo = f.toLocal(origin), ld = f.dirToLocal(dir);

    switch (shape.type) {
      case ShapeType::Box: {
        const glm::vec3 half = 0.5f * shape.size * s;
        const glm::vec3 q = shapemath::closestOnBox(lo, half);
        if (glm::dot(lo - q, lo - q) < radius * radius) break;
        if (auto r = rayRoundedBox(lo, ld, half, radius, length)) consider(h, r->t, f.dirToWorld(r->normal));
        break;
      }
      case ShapeType::Sphere: {
        const float reach = shape.radius * std::max({s.x, s.y, s.z}) + radius;
        if (glm::dot(lo, lo) < reach * reach) break;
        if (auto r = shapemath::raySphere(lo, ld, reach, length)) consider(h, r->t, f.dirToWorld(r->normal));
        break;
      }
      case ShapeType::Capsule: {
        const float own = shape.radius * std::max(s.x, s.z);
        const float halfSegment = std::max(0.0f, 0.5f * shape.height * s.y - own);
        const glm::vec3 q = shapemath::closestOnSegment(lo, {0, -halfSegment, 0}, {0, halfSegment, 0});
        const float reach = own + radius;
        if (glm::dot(lo - q, lo - q) < reach * reach) break;
        if (auto r = shapemath::rayCapsule(lo, ld, reach, halfSegment, length))
          consider(h, r->t, f.dirToWorld(r->normal));
        break;
      }
      case ShapeType::Terrain: {
        if (!shape.heightfield) break;
        const Heightfield& field = *shape.heightfield;
        shapemath::HeightGrid grid;
        grid.maxHeight = field.size().y * s.y;
        grid.heights = metres(shape.heightfield, grid.maxHeight).data();
        grid.resolution = field.resolution();
        grid.cellX = field.cellSizeX() * s.x;
        grid.cellZ = field.cellSizeZ() * s.z;
        if (shapemath::sphereOverlapsHeightGrid(grid, lo, radius)) break;
        if (auto r = shapemath::sweepSphereHeightGrid(grid, lo, radius, ld * length, 1.0f))
          consider(h, r->t * length, f.dirToWorld(r->normal));
        break;
      }
      case ShapeType::Mesh: {
        if (!shape.mesh) break;
        const TriangleMesh& mesh = *shape.mesh;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
          const glm::vec3 a = mesh.vertices[std::size_t(mesh.indices[i])] * s;
          const glm::vec3 b = mesh.vertices[std::size_t(mesh.indices[i + 1])] * s;
          const glm::vec3 c = mesh.vertices[std::size_t(mesh.indices[i + 2])] * s;
          // A triangle touched at the start reports t = 0 and is passed over.
          if (auto r = shapemath::sweepSphereTriangle(lo, radius, ld * length, a, b, c, 1.0f))
            consider(h, r->t * length, f.dirToWorld(r->normal));
        }
        break;
      }
    }
  }
  return best;
}

}  // namespace prowl
