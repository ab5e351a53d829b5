// Bullet behind the physics world: shapes and collision objects built from our records, the
// dynamics world and its pair filter, and the narrow-phase calls the queries and the mover use.
#include "engine/physics/BulletBridge.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/physics/ColliderStore.h"
#include "engine/physics/Heightfield.h"

namespace prowl {

namespace {

// Turns collider records into Bullet shapes and objects, steps the dynamics world and answers
// narrow-phase questions about single pairs. build makes a record's shape and object, enter puts
// bodies and characters into the world, place moves them, and leave takes them out again. Other
// static colliders stay outside the broadphase until step finds an active dynamic body near them.
// Objects point back to their record through the user pointer, and readFrame and readBounds copy
// Bullet's results into the record. Bullet keeps pointers to shapes and their arrays, so teardown
// runs from object to shape to arrays.
btVector3 toBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion toBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// glm::quat takes w first while btQuaternion takes it last, so the order differs between the two
// conversions.
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

constexpr float kSlideEpsilon = 1e-3f;  // a sweep moving this little into a surface ignores it

// build stores the record's address in the user pointer, so a record must not move in memory while
// its object exists.
ColliderRecord* recordOf(const btCollisionObject* o) {
  return o ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
}
ColliderRecord* recordOf(const btBroadphaseProxy* p) {
  return p ? recordOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

// Bullet pairs only what the solver needs: solid against solid with a dynamic body on one side.
// Triggers get their own overlap pass, so static scenery never costs a pair.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const ColliderRecord* a = recordOf(p0);
    const ColliderRecord* b = recordOf(p1);
    if (!a || !b || !a->solid() || !b->solid()) return false;
    // Two objects that are both static or kinematic cannot push each other, so they never become a
    // pair.
    if (!a->dynamic() && !b->dynamic()) return false;
    return !sameGroup(*a, *b);
  }
};

// The direct pair tests below are handed their candidates, so none filters by broadphase proxy
// (an object outside the broadphase has none).
struct OverlapTest : btCollisionWorld::ContactResultCallback {
  bool overlap = false;
  bool needsCollision(btBroadphaseProxy*) const override { return !overlap; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet also reports contacts with a small gap as positive distances. Only real penetration
    // counts: -0.01 is an overlap, while 0.01 or an exact 0 is not.
    if (cp.getDistance() < 0.0f) overlap = true;
    return 0;
  }
};

// Mesh rays go through Bullet: the mesh's own tree finds the triangles.
struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
  RayQuery(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
    // With back faces filtered, a ray that reaches a triangle from behind passes through it.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
};

// Capsule sweep for the character: only surfaces the move goes into, so sliding along a touched
// wall is not a hit.
struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
  btVector3 direction;
  SweepQuery(const btVector3& from, const btVector3& to, const btVector3& dir)
      : ClosestConvexResultCallback(from, to), direction(dir) {}
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace
                            ? result.m_hitNormalLocal
                            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // Returning the current fraction leaves the best hit unchanged. Moving along z past a wall
    // with normal x gives a dot product of 0 and is ignored, as is a surface the move leaves; a
    // head-on hit gives -1 and is kept.
    if (n.dot(direction) > -kSlideEpsilon) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

// Penetration recovery: the deepest contact with each other collider, as a push for the character.
struct RecoveryQuery : btCollisionWorld::ContactResultCallback {
  const ColliderRecord* self = nullptr;
  std::vector<ContactPush>* pushes = nullptr;
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const float depth = -cp.getDistance();
    // Contacts no deeper than 0.1 mm are left alone, so a resting character is not pushed for
    // rounding noise.
    if (depth <= 1e-4f) return 0;
    // m_normalWorldOnB points from B toward A.
    const bool selfIsA = recordOf(w0->getCollisionObject()) == self;
    const ColliderRecord* other = recordOf((selfIsA ? w1 : w0)->getCollisionObject());
    const glm::vec3 n = toGlm(selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
    // A collider can report several points, for instance one per mesh triangle. One entry per
    // collider is kept: depths 0.01, 0.03 and 0.02 end as a single push of 0.03.
    for (ContactPush& p : *pushes) {
      if (p.other == other) {
        if (depth > p.depth) p = ContactPush{other, n, depth};
        return 0;
      }
    }
    pushes->push_back(ContactPush{other, n, depth});
    return 0;
  }
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (4.4 MB) up front;
// a scene here keeps a few dozen pairs, and past the pool Bullet takes each one from the heap.
btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = BulletBridge::kContactPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = BulletBridge::kContactPool;
  return info;
}

}  // namespace

// Member order matters: world receives pointers to the dispatcher, broadphase, solver and config,
// so they are declared before it and destroyed after it. The pair filter comes first because the
// broadphase's pair cache points to it.
struct BulletBridge::Parts {
  PairFilter pairFilter;
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
};

BulletBridge::BulletBridge(ColliderStore& store) : parts_(std::make_unique<Parts>()), store_(store) {
  btDiscreteDynamicsWorld& world = parts_->world;
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // A step then refreshes bounds for active objects only, so code here that moves an object in the
  // broadphase by hand calls updateSingleAabb itself.
  world.setForceUpdateAllAabbs(false);
  world.getPairCache()->setOverlapFilterCallback(&parts_->pairFilter);
  // Pairs are looked for once per step, not at every insertion and move.
  parts_->broadphase.m_deferedcollide = true;
  // This object is never added to the world; sphereTouches sets its radius and position before
  // each test.
  parts_->queryObject.setCollisionShape(&parts_->querySphere);
  dynamicBodies_.reserve(64);
}

// Defined here, where Parts is a complete type, because unique_ptr needs that to destroy it.
BulletBridge::~BulletBridge() = default;

// --- shapes and objects ---

void BulletBridge::buildShape(ColliderRecord& r) {
  BulletObject& b = *r.bullet;
  // The shape goes first because a mesh shape points to meshArray, which points into the vertex
  // and index lists, and a terrain shape points into terrainHeights. build has already destroyed
  // the object that used the shape.
  b.shape.reset();
  b.meshArray.reset();
  r.terrainHeights.clear();
  b.meshVertices.clear();
  b.meshIndices.clear();
  b.offset.setIdentity();
  // Shapes need positive extents, so a mirrored scale of -2 is treated as 2.
  const glm::vec3 s = glm::abs(r.desc.pose.scale);
  if (r.isCharacter) {
    const CharacterDesc& c = r.character;
    r.capRadius = c.radius * std::max(s.x, s.z);
    // capHalf is half the distance between the two end-sphere centres. Height 2 with radius 0.5
    // gives 1 - 0.5 = 0.5, and Bullet gets 1.0 as the cylinder height. A capsule shorter than its
    // diameter becomes a sphere, not a negative length.
    r.capHalf = std::max(0.0f, 0.5f * c.height * s.y - r.capRadius);
    r.capCenter = c.center * s;
    r.radius = r.capRadius;
    r.halfSegment = r.capHalf;
    b.shape = std::make_unique<btCapsuleShape>(r.capRadius, 2.0f * r.capHalf);
    b.offset.setOrigin(toBt(r.capCenter));
    return;
  }
  const ShapeDesc& d = r.desc.shape;
  b.offset.setOrigin(toBt(d.center * s));
  switch (d.type) {
    case ShapeType::Box: {
      const glm::vec3 half = 0.5f * d.size * s;
      r.half = half;
      // For a smallest half extent of 0.1 the margin below comes to 0.02; from 0.2 upward it stays
      // at 0.04.
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // Thin boxes keep a margin smaller than themselves, or their support shape inverts.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      b.shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      // A Bullet sphere cannot become an ellipsoid, so the largest axis decides: radius 0.5 under
      // scale (1, 2, 1) becomes 1.
      r.radius = d.radius * std::max({s.x, s.y, s.z});
      b.shape = std::make_unique<btSphereShape>(r.radius);
      break;
    case ShapeType::Capsule: {
      r.radius = d.radius * std::max(s.x, s.z);
      r.halfSegment = std::max(0.0f, 0.5f * d.height * s.y - r.radius);
      b.shape = std::make_unique<btCapsuleShape>(r.radius, 2.0f * r.halfSegment);
      break;
    }
    case ShapeType::Terrain: {
      const Heightfield& hf = *d.heightfield;
      const int res = hf.resolution();
      const float maxHeight = hf.size().y * s.y;
      // Bullet keeps the pointer to these heights and does not copy them, so the list gets its
      // final size before data() is taken and must not be resized while the shape lives.
      r.terrainHeights.resize(hf.heights().size());
      for (std::size_t i = 0; i < hf.heights().size(); ++i) r.terrainHeights[i] = hf.heights()[i] * maxHeight;
      auto terrain = std::make_unique<btHeightfieldTerrainShape>(res, res, r.terrainHeights.data(), btScalar(0),
                                                                 btScalar(maxHeight), 1, false);
      // The heights are already multiplied by the vertical scale, so only the cell sizes are
      // scaled here.
      terrain->setLocalScaling(btVector3(hf.cellSizeX() * s.x, 1.0f, hf.cellSizeZ() * s.z));
      // Bullet centres a heightfield on its bounds; the pose names the grid's corner.
      r.gridCorner = -0.5f * glm::vec3(hf.size().x * s.x, maxHeight, hf.size().z * s.z);
      // For a 100 by 20 by 100 terrain gridCorner is (-50, -10, -50). Subtracting it moves the
      // shape by (50, 10, 50), which puts its corner at the pose plus the scaled center.
      b.offset.setOrigin(toBt(d.center * s - r.gridCorner));
      r.grid.heights = r.terrainHeights.data();
      r.grid.resolution = res;
      r.grid.cellX = hf.cellSizeX() * s.x;
      r.grid.cellZ = hf.cellSizeZ() * s.z;
      r.grid.maxHeight = maxHeight;
      b.shape = std::move(terrain);
      break;
    }
    case ShapeType::Mesh: {
      // Returns with no shape; build then leaves the record without a Bullet object. It also keeps
      // the address of the first vertex below from being taken for a mesh without indices.
      if (!d.mesh || d.mesh->indices.empty()) return;
      b.meshVertices.reserve(d.mesh->vertices.size());
      // The scale is baked into the vertices, so the shape itself needs no local scaling.
      for (glm::vec3 v : d.mesh->vertices) b.meshVertices.push_back(v * s);
      b.meshIndices = d.mesh->indices;
      b.meshArray = std::make_unique<btTriangleIndexVertexArray>(int(b.meshIndices.size() / 3), b.meshIndices.data(),
                                                                 int(3 * sizeof(int)), int(b.meshVertices.size()),
                                                                 &b.meshVertices[0].x, int(sizeof(glm::vec3)));
      b.shape = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
      break;
    }
  }
}

// Applies the shape offset in the record's local frame, so it turns with the pose: at (10, 0, 0),
// rotated 90 degrees about z, an offset of (0, 1, 0) lands at (9, 0, 0). Characters ignore
// rotation and stay upright. bodyPose undoes this product.
btTransform BulletBridge::objectTransform(const ColliderRecord& r) const {
  btTransform pose;
  pose.setIdentity();
  pose.setOrigin(toBt(r.desc.pose.position));
  if (!r.isCharacter) pose.setRotation(toBt(glm::normalize(r.desc.pose.rotation)));
  return pose * r.bullet->offset;
}

// Can be called again after a change to the record, and carries a dynamic body's velocities over
// to the new object. A record that is in the world must go through leave first, because the object
// the world points to is destroyed here.
void BulletBridge::build(ColliderRecord& r) {
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  if (!r.bullet) r.bullet = std::make_unique<BulletObject>();
  BulletObject& b = *r.bullet;
  if (auto* old = b.object ? btRigidBody::upcast(b.object.get()) : nullptr) {
    linear = old->getLinearVelocity();
    angular = old->getAngularVelocity();
  }
  b.object.reset();
  buildShape(r);
  // Without a shape there is no object either, so b.object must be checked before enter or place,
  // which dereference it.
  if (!b.shape) return;
  const btTransform t = objectTransform(r);
  if (r.body) {
    const RigidBodyDesc& desc = *r.body;
    // Bullet treats mass 0 as immovable by forces, which is what a kinematic body needs; its
    // inertia then stays zero.
    const float mass = desc.isKinematic ? 0.0f : desc.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) b.shape->calculateLocalInertia(mass, inertia);
    // No motion state is given, so poses are written to and read from the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
    info.m_startWorldTransform = t;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    if (desc.isKinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // A kinematic body moved by code must not fall asleep.
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      body->setLinearVelocity(linear);
      body->setAngularVelocity(angular);
    }
    // A zero angular factor stops contacts and impulses from turning the body while it can still
    // move.
    if (desc.freezeRotation) body->setAngularFactor(0.0f);
    b.object = std::move(body);
  } else {
    // Plain colliders and characters get a bare collision object that the solver does not move.
    b.object = std::make_unique<btCollisionObject>();
    b.object->setCollisionShape(b.shape.get());
    b.object->setWorldTransform(t);
    b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  }
  if (r.desc.isTrigger)
    b.object->setCollisionFlags(b.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  b.object->setUserPointer(&r);
  b.object->setUserIndex(int(r.index));
  readFrame(r);
}

// Only rigid bodies and characters join the world here. A plain static collider gets nothing,
// since admitStaticsNear adds it when a body comes close.
void BulletBridge::enter(ColliderRecord& r) {
  BulletObject& b = *r.bullet;
  if (auto* body = btRigidBody::upcast(b.object.get())) {
    parts_->world.addRigidBody(body, -1, -1);
    // This has to follow addRigidBody, which gives a dynamic body the world's gravity.
    if (r.dynamic() && !r.body->useGravity) body->setGravity(btVector3(0, 0, 0));
    body->activate(true);
    b.inBroadphase = true;
    if (r.dynamic()) {
      // The slot lets leave remove the body without searching the list.
      b.bodySlot = std::uint32_t(dynamicBodies_.size());
      dynamicBodies_.push_back(&r);
    }
    parts_->world.updateSingleAabb(b.object.get());
  } else if (r.isCharacter) {
    joinBroadphase(r);
  }
}

// The caller makes sure the object is not in the broadphase yet, since there is no check here
// against adding it twice.
void BulletBridge::joinBroadphase(ColliderRecord& r) {
  BulletObject& b = *r.bullet;
  parts_->world.addCollisionObject(b.object.get(), -1, -1);
  // Static objects only get new bounds when they are moved, not every step.
  b.object->forceActivationState(ISLAND_SLEEPING);
  b.inBroadphase = true;
  parts_->world.updateSingleAabb(b.object.get());
}

void BulletBridge::leave(ColliderRecord& r) {
  BulletObject& b = *r.bullet;
  // Static colliders that no body came near were never added, so there is nothing to remove.
  if (!b.inBroadphase) return;
  if (auto* body = btRigidBody::upcast(b.object.get()))
    parts_->world.removeRigidBody(body);
  else
    parts_->world.removeCollisionObject(b.object.get());
  b.inBroadphase = false;
  if (b.bodySlot != BulletObject::kNoSlot) {
    // The last body fills the freed slot: removing A from A, B, C leaves C, B, and C's slot
    // becomes 0. If r is itself the last, it briefly gets its own slot back, so kNoSlot must be
    // written at the end.
    ColliderRecord* last = dynamicBodies_.back();
    dynamicBodies_[b.bodySlot] = last;
    last->bullet->bodySlot = b.bodySlot;
    dynamicBodies_.pop_back();
    b.bodySlot = BulletObject::kNoSlot;
  }
}

void BulletBridge::place(ColliderRecord& r) {
  BulletObject& b = *r.bullet;
  const btTransform t = objectTransform(r);
  if (auto* body = btRigidBody::upcast(b.object.get()); body && r.body && r.body->isKinematic) {
    // Kinematic bodies keep their previous transform so the step derives their velocity.
    body->setWorldTransform(t);
  } else if (body) {
    // The interpolation transform is set too, so the jump is not taken for motion, and
    // setCenterOfMassTransform recomputes the world-space inertia for the new rotation.
    body->setWorldTransform(t);
    body->setInterpolationWorldTransform(t);
    body->setCenterOfMassTransform(t);
    body->activate(true);
  } else {
    b.object->setWorldTransform(t);
  }
  readFrame(r);
  if (b.inBroadphase) parts_->world.updateSingleAabb(b.object.get());
}

// Copies the shape's frame, with the offset already applied, so origin is the shape's position and
// not the pose's. It must run after each change of the object's transform, or the record keeps the
// old frame.
void BulletBridge::readFrame(ColliderRecord& r) const {
  const btTransform& t = r.bullet->object->getWorldTransform();
  r.origin = toGlm(t.getOrigin());
  const btMatrix3x3& basis = t.getBasis();
  for (int col = 0; col < 3; ++col) r.basis[col] = toGlm(basis.getColumn(col));
}

void BulletBridge::readBounds(ColliderRecord& r) const {
  const BulletObject& b = *r.bullet;
  // The proxy's bounds are used as they are because updateSingleAabb has already widened them; the
  // other branch does the same by hand, so both give matching boxes.
  if (const btBroadphaseProxy* proxy = b.inBroadphase ? b.object->getBroadphaseHandle() : nullptr) {
    r.aabbLo = toGlm(proxy->m_aabbMin);
    r.aabbHi = toGlm(proxy->m_aabbMax);
    return;
  }
  // What the broadphase would hold: the shape's box widened by the contact threshold.
  btVector3 lo, hi;
  b.shape->getAabb(b.object->getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  r.aabbLo = toGlm(lo - threshold);
  r.aabbHi = toGlm(hi + threshold);
}

// --- stepping ---

void BulletBridge::step(float dt) {
  // A sleeping body does not travel, so nothing needs to be admitted for it. Admitted statics stay
  // in the broadphase until leave removes them.
  for (ColliderRecord* body : dynamicBodies_)
    if (body->bullet->object->isActive()) admitStaticsNear(*body, dt);
  // Zero substeps makes Bullet advance by exactly one step of length dt, without splitting it or
  // saving a remainder.
  parts_->world.stepSimulation(dt, 0, dt);
}

// Everything static the body can reach this step joins the broadphase, so Bullet finds the same
// pairs it would with every static collider in it.
void BulletBridge::admitStaticsNear(const ColliderRecord& body, float dt) {
  const auto* object = btRigidBody::upcast(body.bullet->object.get());
  btVector3 centre;
  btScalar radius;
  // A bounding sphere covers the shape in every rotation, so spin during the step needs no extra
  // room.
  body.bullet->shape->getBoundingSphere(centre, radius);
  const glm::vec3 c = toGlm(object->getWorldTransform() * centre);
  const btVector3 v = object->getLinearVelocity() + object->getGravity() * dt;
  // With radius 0.5, speed 12, dt 1/60 and Bullet's default threshold of 0.02, the reach is 0.5 +
  // 0.2 + 0.04 + 0.1 = 0.84.
  const float reach = radius + v.length() * dt + 2.0f * gContactBreakingThreshold + 0.1f;
  const glm::vec3 lo = glm::min(body.aabbLo, c - glm::vec3(reach));
  const glm::vec3 hi = glm::max(body.aabbHi, c + glm::vec3(reach));
  store_.query(lo, hi, [this](ColliderRecord& o) {
    // The inBroadphase test keeps a collider near two bodies from being added twice.
    if (o.inScene && o.solid() && !o.body && !o.isCharacter && !o.bullet->inBroadphase) joinBroadphase(o);
  });
}

bool BulletBridge::active(const ColliderRecord& r) const { return r.bullet->object->isActive(); }

Pose BulletBridge::bodyPose(const ColliderRecord& r) const {
  // objectTransform computed pose times offset, so multiplying by the inverse offset gives the
  // pose back. Bullet holds no scale here, so that comes from the description.
  const btTransform t = r.bullet->object->getWorldTransform() * r.bullet->offset.inverse();
  Pose p = r.desc.pose;
  p.position = toGlm(t.getOrigin());
  p.rotation = toGlm(t.getRotation());
  return p;
}

void BulletBridge::wake(ColliderRecord& r) { r.bullet->object->activate(true); }

glm::vec3 BulletBridge::gravity() const { return toGlm(parts_->world.getGravity()); }

void BulletBridge::setGravity(glm::vec3 g) {
  parts_->world.setGravity(toBt(g));
  // Bullet's own setGravity reaches the active bodies in the world, including those that should
  // float. This pass gives each dynamic body the right value, sleeping ones too, and wakes it so
  // the change takes effect.
  store_.forEach([&](ColliderRecord& r) {
    if (r.dynamic() && r.bullet && r.bullet->object) {
      auto* body = btRigidBody::upcast(r.bullet->object.get());
      body->setGravity(r.body->useGravity ? toBt(g) : btVector3(0, 0, 0));
      body->activate(true);
    }
  });
}

glm::vec3 BulletBridge::velocity(const ColliderRecord& r) const {
  // A record without an object, or with one that is not a rigid body, reports zero.
  if (const auto* body = r.bullet && r.bullet->object ? btRigidBody::upcast(r.bullet->object.get()) : nullptr)
    return toGlm(body->getLinearVelocity());
  return glm::vec3(0.0f);
}

// Needs a record with a rigid body, since the result of upcast is not checked. The body is woken
// because a sleeping one would not move.
void BulletBridge::setVelocity(ColliderRecord& r, glm::vec3 v) {
  auto* body = btRigidBody::upcast(r.bullet->object.get());
  body->activate(true);
  body->setLinearVelocity(toBt(v));
}

void BulletBridge::addImpulse(ColliderRecord& r, glm::vec3 impulse) {
  auto* body = btRigidBody::upcast(r.bullet->object.get());
  body->activate(true);
  // Applied at the centre of mass, so it adds no spin: an impulse of 10 on a mass of 2 changes the
  // velocity by 5.
  body->applyCentralImpulse(toBt(impulse));
}

// --- narrow phase ---

bool BulletBridge::touching(const ColliderRecord& a, const ColliderRecord& b) {
  OverlapTest test;
  // Tests the two objects directly, so neither has to be in the broadphase.
  parts_->world.contactPairTest(a.bullet->object.get(), b.bullet->object.get(), test);
  return test.overlap;
}

bool BulletBridge::sphereTouches(const ColliderRecord& r, glm::vec3 center, float radius) {
  // The sphere is shared by all calls, so two of these tests must not run at the same time.
  parts_->querySphere.setUnscaledRadius(radius);
  btTransform t = btTransform::getIdentity();
  t.setOrigin(toBt(center));
  parts_->queryObject.setWorldTransform(t);
  OverlapTest test;
  parts_->world.contactPairTest(&parts_->queryObject, r.bullet->object.get(), test);
  return test.overlap;
}

std::optional<shapemath::RayHit> BulletBridge::rayMesh(const ColliderRecord& r, glm::vec3 o, glm::vec3 d, float maxT) {
  btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
  from.setOrigin(toBt(o));
  to.setOrigin(toBt(o + d * maxT));
  RayQuery q(from.getOrigin(), to.getOrigin());
  const btCollisionObject* object = r.bullet->object.get();
  btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), r.bullet->shape.get(),
                                  object->getWorldTransform(), q);
  if (!q.hasHit()) return std::nullopt;
  // Bullet returns a fraction of the segment: 0.25 with maxT 40 gives 10, a distance if d has unit
  // length.
  return shapemath::RayHit{q.m_closestHitFraction * maxT, glm::normalize(toGlm(q.m_hitNormalWorld))};
}

SweepHit BulletBridge::sweepCapsule(const ColliderRecord& self, glm::vec3 from, glm::vec3 delta, float best,
                                    const std::vector<ColliderRecord*>& others, glm::vec3 lo, glm::vec3 hi) {
  SweepHit s;
  // delta must not be zero, because the sweep direction is delta divided by this length.
  const float len = glm::length(delta);
  btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
  a.setOrigin(toBt(from));
  b.setOrigin(toBt(from + delta));
  SweepQuery q(a.getOrigin(), b.getOrigin(), toBt(delta / len));
  // Starting from the caller's best fraction drops farther hits: with 0.6, a surface met at 0.8 is
  // not reported.
  q.m_closestHitFraction = best;
  // The cast requires a convex shape in self, such as the character's capsule. Nothing here
  // filters out self, so it must not be in others.
  const auto* shape = static_cast<const btConvexShape*>(self.bullet->shape.get());
  for (ColliderRecord* o : others)
    if (QueryGrid::overlaps(*o, lo, hi))
      btCollisionWorld::objectQuerySingle(shape, a, b, o->bullet->object.get(), o->bullet->shape.get(),
                                          o->bullet->object->getWorldTransform(), q, 0.0f);
  // hasHit() only compares the fraction, which starts at the caller's best; only a collision
  // object set by the callback means one of these colliders was met (and its normal is valid).
  if (q.m_hitCollisionObject && q.m_closestHitFraction <= best) {
    s.hit = true;
    s.fraction = q.m_closestHitFraction;
    s.normal = glm::normalize(toGlm(q.m_hitNormalWorld));
    s.point = toGlm(q.m_hitPointWorld);
    s.other = recordOf(q.m_hitCollisionObject);
  }
  return s;
}

// Puts the character's object with its capsule centre at c and appends one push per overlapping
// collider. The object stays at c afterwards; the record's frame and the broadphase bounds are not
// updated here. pushes is not cleared, so the caller passes an empty list for a fresh result.
void BulletBridge::contactPushes(ColliderRecord& self, glm::vec3 c, const std::vector<ColliderRecord*>& others,
                                 glm::vec3 lo, glm::vec3 hi, std::vector<ContactPush>& pushes) {
  btTransform t = btTransform::getIdentity();
  t.setOrigin(toBt(c));
  btCollisionObject* object = self.bullet->object.get();
  object->setWorldTransform(t);
  RecoveryQuery q;
  q.self = &self;
  q.pushes = &pushes;
  for (ColliderRecord* o : others)
    if (QueryGrid::overlaps(*o, lo, hi)) parts_->world.contactPairTest(object, o->bullet->object.get(), q);
}

}  // namespace prowl
