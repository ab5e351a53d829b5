// The bridge to Bullet: a collision object per collider for the narrow phase, and a dynamics
// world whose broadphase pairs what the solver needs. Only engine/physics sources include this.
#pragma once

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/ColliderRecord.h"
#include "engine/physics/ShapeMath.h"

namespace prowl {

class ColliderStore;

// A record's Bullet side: its shape, the mesh arrays Bullet reads, and its collision object.
struct BulletObject {
  static constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

  std::unique_ptr<btCollisionShape> shape;
  std::vector<glm::vec3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionObject> object;
  btTransform offset = btTransform::getIdentity();  // shape frame relative to the pose
  bool inBroadphase = false;
  std::uint32_t bodySlot = kNoSlot;  // place among the dynamic bodies in the broadphase
};

// The deepest contact of a character with another collider, as a push out along the normal.
struct ContactPush {
  const ColliderRecord* other;
  glm::vec3 normal;
  float depth;
};

struct SweepHit {
  bool hit = false;
  float fraction = 1.0f;
  glm::vec3 normal{0.0f};
  glm::vec3 point{0.0f};
  ColliderRecord* other = nullptr;
};

class BulletBridge {
 public:
  // Contact manifolds and pair algorithms made ready up front; more come from the heap as needed.
  static constexpr int kContactPool = 256;

  explicit BulletBridge(ColliderStore& store);
  ~BulletBridge();
  BulletBridge(const BulletBridge&) = delete;
  BulletBridge& operator=(const BulletBridge&) = delete;

  // Sizes the record's shape and builds its collision object (a body keeps its velocity); a
  // mesh without triangles gets none.
  void build(ColliderRecord& r);
  // Bodies and characters join Bullet's world at once. Static colliders pair with dynamic
  // bodies only, so they join when one comes near: a scene load of thousands costs no tree.
  void enter(ColliderRecord& r);
  void leave(ColliderRecord& r);
  // Moves the object to the record's pose (teleports a body), then reads frame and bounds back.
  void place(ColliderRecord& r);
  // The record's shape frame and bounds, as Bullet has them.
  void readFrame(ColliderRecord& r) const;
  void readBounds(ColliderRecord& r) const;

  void step(float dt);
  bool active(const ColliderRecord& r) const;
  // A dynamic body's pose after a step, from its object's transform.
  Pose bodyPose(const ColliderRecord& r) const;
  void wake(ColliderRecord& r);
  // The dynamic bodies in Bullet's world, awake or asleep.
  const std::vector<ColliderRecord*>& dynamicBodies() const { return dynamicBodies_; }

  glm::vec3 gravity() const;
  void setGravity(glm::vec3 g);
  glm::vec3 velocity(const ColliderRecord& r) const;
  void setVelocity(ColliderRecord& r, glm::vec3 v);
  void addImpulse(ColliderRecord& r, glm::vec3 impulse);

  // Narrow phase: do the two shapes interpenetrate? And a sphere against one collider.
  bool touching(const ColliderRecord& a, const ColliderRecord& b);
  bool sphereTouches(const ColliderRecord& r, glm::vec3 center, float radius);
  // A ray against a mesh (backfaces ignored), nearest hit within maxT.
  std::optional<shapemath::RayHit> rayMesh(const ColliderRecord& r, glm::vec3 o, glm::vec3 d, float maxT);
  // Sweeps the character's capsule by delta against those of others whose bounds meet the box
  // [lo, hi]; only surfaces the move goes into count, and only hits nearer than best.
  SweepHit sweepCapsule(const ColliderRecord& self, glm::vec3 from, glm::vec3 delta, float best,
                        const std::vector<ColliderRecord*>& others, glm::vec3 lo, glm::vec3 hi);
  // Adds (or deepens) a push for each of others whose bounds meet [lo, hi] and that the
  // character's capsule, centred at c, is inside.
  void contactPushes(ColliderRecord& self, glm::vec3 c, const std::vector<ColliderRecord*>& others, glm::vec3 lo,
                     glm::vec3 hi, std::vector<ContactPush>& pushes);

 private:
  void buildShape(ColliderRecord& r);
  btTransform objectTransform(const ColliderRecord& r) const;
  void joinBroadphase(ColliderRecord& r);
  void admitStaticsNear(const ColliderRecord& body, float dt);

  struct Parts;
  std::unique_ptr<Parts> parts_;
  ColliderStore& store_;
  std::vector<ColliderRecord*> dynamicBodies_;
};

}  // namespace prowl
