// Bullet behind PhysicsWorld: one collision object per collider and a dynamics world for bodies.
// Queries go through a grid of collider bounds with closed-form tests for the common shapes and
// Bullet's narrow phase for the rest; the character collide-and-slide sweeps its capsule.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Heightfield.h"
#include "engine/physics/PhysicsChecks.h"
#include "engine/physics/QueryGrid.h"
#include "engine/physics/ShapeMath.h"

namespace prowl {

namespace {

btVector3 toBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion toBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

constexpr float kSlideEpsilon = 1e-3f;  // a sweep moving this little into a surface ignores it
constexpr int kSlideIterations = 4;
static_assert(3 * kSlideIterations + 1 <= kMaxMoveHits, "a move records one hit per slide iteration and a landing");

struct Record : GridItem {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  bool alive = false;
  ColliderDesc desc;
  bool isCharacter = false;
  CharacterDesc character;
  std::optional<RigidBodyDesc> body;

  std::unique_ptr<btCollisionShape> shape;
  std::vector<float> terrainHeights;  // metres, what Bullet reads
  std::vector<glm::vec3> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::unique_ptr<btCollisionObject> object;  // null for a shape with nothing to collide (empty mesh)
  bool inWorld = false;
  btTransform offset = btTransform::getIdentity();  // shape frame relative to the pose

  // Scaled shape sizes for the closed-form tests (capsules and characters: radius and half
  // the distance between the cap centres).
  glm::vec3 half{0.0f};
  float radius = 0.0f;
  float halfSegment = 0.0f;
  shapemath::HeightGrid grid;
  glm::vec3 gridCorner{0.0f};  // the grid's origin in the Bullet shape's frame

  bool wasActive = false;
  std::uint32_t revision = 0;  // grows whenever the collider moves or changes shape

  // Characters: capsule radius and half the distance between the cap centres, scaled.
  float capRadius = 0.0f;
  float capHalf = 0.0f;
  glm::vec3 capCenter{0.0f};  // capsule centre relative to the pose's origin
  glm::vec3 velocity{0.0f};
  bool grounded = false;
  CharacterMove move;

  bool dynamic() const { return body && !body->isKinematic; }
  bool solid() const { return !desc.isTrigger; }
  ColliderHandle handle() const { return ColliderHandle{index, generation}; }
};

Record* recordOf(const btCollisionObject* o) { return o ? static_cast<Record*>(o->getUserPointer()) : nullptr; }
Record* recordOf(const btBroadphaseProxy* p) {
  return p ? recordOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

bool sameGroup(const Record& a, const Record& b) { return a.desc.group != 0 && a.desc.group == b.desc.group; }

// Bullet pairs only what the solver needs: solid against solid with a dynamic body on one side.
// Triggers get their own overlap pass, so static scenery never costs a pair.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Record* a = recordOf(p0);
    const Record* b = recordOf(p1);
    if (!a || !b || !a->solid() || !b->solid()) return false;
    if (!a->dynamic() && !b->dynamic()) return false;
    return !sameGroup(*a, *b);
  }
};

struct OverlapTest : btCollisionWorld::ContactResultCallback {
  bool overlap = false;
  bool needsCollision(btBroadphaseProxy*) const override { return !overlap; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < 0.0f) overlap = true;
    return 0;
  }
};

// Mesh rays go through Bullet: the mesh's own tree finds the triangles.
struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
  RayQuery(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
};

// Capsule sweep for the character: solid colliders other than itself and its own group, and only
// surfaces the move goes into (so sliding along a touched wall is not a hit).
struct SweepQuery : btCollisionWorld::ClosestConvexResultCallback {
  const Record* self = nullptr;
  btVector3 direction;
  SweepQuery(const btVector3& from, const btVector3& to, const Record* self_, const btVector3& dir)
      : ClosestConvexResultCallback(from, to), self(self_), direction(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Record* r = recordOf(proxy);
    return r && r != self && r->alive && r->solid() && !sameGroup(*r, *self);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace
                            ? result.m_hitNormalLocal
                            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (n.dot(direction) > -kSlideEpsilon) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};

// Penetration recovery: the deepest contact with each other collider, as a push for the character.
struct RecoveryQuery : btCollisionWorld::ContactResultCallback {
  const Record* self = nullptr;
  struct Push {
    const Record* other;
    btVector3 normal;
    float depth;
  };
  std::vector<Push>* pushes = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Record* r = recordOf(proxy);
    return r && r != self && r->alive && r->solid() && !sameGroup(*r, *self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const float depth = -cp.getDistance();
    if (depth <= 1e-4f) return 0;
    // m_normalWorldOnB points from B toward A.
    const bool selfIsA = recordOf(w0->getCollisionObject()) == self;
    const Record* other = recordOf((selfIsA ? w1 : w0)->getCollisionObject());
    const btVector3 n = selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    for (Push& p : *pushes) {
      if (p.other == other) {
        if (depth > p.depth) p = Push{other, n, depth};
        return 0;
      }
    }
    pushes->push_back(Push{other, n, depth});
    return 0;
  }
};

struct Pair {
  std::uint64_t key;
  ColliderHandle a;
  ColliderHandle b;
};

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

// A collider's shape frame for the closed-form tests.
struct Frame {
  glm::vec3 origin;
  glm::mat3 basis;
  explicit Frame(const Record& r) {
    const btTransform& t = r.object->getWorldTransform();
    origin = toGlm(t.getOrigin());
    const btMatrix3x3& b = t.getBasis();
    for (int col = 0; col < 3; ++col) basis[col] = toGlm(b.getColumn(col));
  }
  glm::vec3 toLocal(glm::vec3 p) const { return glm::transpose(basis) * (p - origin); }
  glm::vec3 dirToLocal(glm::vec3 v) const { return glm::transpose(basis) * v; }
  glm::vec3 toWorld(glm::vec3 p) const { return basis * p + origin; }
  glm::vec3 dirToWorld(glm::vec3 v) const { return basis * v; }
};

struct RayResult {
  Record* record = nullptr;
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
};

}  // namespace

struct PhysicsWorld::Impl {
  PairFilter pairFilter;
  QueryGrid grid;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<Record>> records;
  std::vector<std::uint32_t> freeSlots;
  std::size_t liveCount = 0;
  float accumulator = 0.0f;

  std::vector<Pair> pairs;  // trigger pairs overlapping after the last step, sorted by key
  // Narrow-phase answers for candidate pairs, reused while neither side has changed.
  struct CachedPair {
    std::uint32_t genA, genB, revA, revB;
    bool overlap;
    std::uint32_t seen;
  };
  std::unordered_map<std::uint64_t, CachedPair> pairCache;
  // Nodes of pairs that parted, reused for pairs that meet, so a steady step allocates nothing.
  std::vector<std::unordered_map<std::uint64_t, CachedPair>::node_type> sparePairs;
  std::uint32_t pairPass = 0;
  std::vector<Pair> scratchPairs;
  std::vector<TriggerEvent> events;
  std::vector<TriggerEvent> delivering;  // swapped with events, so both keep their capacity
  std::vector<ColliderHandle> moved;

  // Scratch kept between calls so queries and moves do not allocate once warmed up.
  mutable std::vector<Record*> candidates;
  mutable btSphereShape querySphere{1.0f};
  mutable btCollisionObject queryObject;
  std::vector<RecoveryQuery::Push> pushes;
  std::vector<ControllerHit> stepHits;

  Impl() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Pairs are looked for once per step, not at every insertion and move: a scene that adds
    // thousands of colliders at once would otherwise pay a tree search for each.
    broadphase.m_deferedcollide = true;
    queryObject.setCollisionShape(&querySphere);
    // Scratch sized for a busy scene up front, so the first crowded moment does not allocate mid-play.
    candidates.reserve(256);
    pushes.reserve(16);
    stepHits.reserve(kMaxMoveHits);
    moveTerrains.reserve(8);
    moveOthers.reserve(64);
  }

  ~Impl() {
    for (auto& r : records)
      if (r && r->alive) detach(*r);
  }

  // The grid files GridItems; every item in it is a Record.
  template <class F>
  void gridQuery(glm::vec3 lo, glm::vec3 hi, F&& f) {
    grid.query(lo, hi, [&f](GridItem& g) { f(static_cast<Record&>(g)); });
  }
  template <class F>
  void gridRay(glm::vec3 o, glm::vec3 d, float maxT, F&& f) {
    grid.ray(o, d, maxT, [&f](GridItem& g, float tEnter) { return f(static_cast<Record&>(g), tEnter); });
  }

  Record& get(ColliderHandle h) {
    if (h.index >= records.size() || !records[h.index] || !records[h.index]->alive ||
        records[h.index]->generation != h.generation)
      throw std::out_of_range("physics: stale or invalid collider handle");
    return *records[h.index];
  }
  const Record& get(ColliderHandle h) const { return const_cast<Impl*>(this)->get(h); }

  Record& character(ColliderHandle h) {
    Record& r = get(h);
    if (!r.isCharacter) throw std::invalid_argument("physics: collider is not a character controller");
    return r;
  }

  Record& allocate() {
    std::uint32_t index;
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = std::uint32_t(records.size());
      records.emplace_back();
    }
    auto& slot = records[index];
    const std::uint32_t generation = slot ? slot->generation + 1 : 1;
    slot = std::make_unique<Record>();
    slot->index = index;
    slot->generation = generation == 0 ? 1 : generation;
    slot->alive = true;
    ++liveCount;
    return *slot;
  }

  // --- shapes and objects ---

  void buildShape(Record& r) {
    r.shape.reset();
    r.meshArray.reset();
    r.terrainHeights.clear();
    r.meshVertices.clear();
    r.meshIndices.clear();
    r.offset.setIdentity();
    const glm::vec3 s = glm::abs(r.desc.pose.scale);
    if (r.isCharacter) {
      const CharacterDesc& c = r.character;
      r.capRadius = c.radius * std::max(s.x, s.z);
      r.capHalf = std::max(0.0f, 0.5f * c.height * s.y - r.capRadius);
      r.capCenter = c.center * s;
      r.radius = r.capRadius;
      r.halfSegment = r.capHalf;
      r.shape = std::make_unique<btCapsuleShape>(r.capRadius, 2.0f * r.capHalf);
      r.offset.setOrigin(toBt(r.capCenter));
      return;
    }
    const ShapeDesc& d = r.desc.shape;
    r.offset.setOrigin(toBt(d.center * s));
    switch (d.type) {
      case ShapeType::Box: {
        const glm::vec3 half = 0.5f * d.size * s;
        r.half = half;
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // Thin boxes keep a margin smaller than themselves, or their support shape inverts.
        box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        r.shape = std::move(box);
        break;
      }
      case ShapeType::Sphere:
        r.radius = d.radius * std::max({s.x, s.y, s.z});
        r.shape = std::make_unique<btSphereShape>(r.radius);
        break;
      case ShapeType::Capsule: {
        r.radius = d.radius * std::max(s.x, s.z);
        r.halfSegment = std::max(0.0f, 0.5f * d.height * s.y - r.radius);
        r.shape = std::make_unique<btCapsuleShape>(r.radius, 2.0f * r.halfSegment);
        break;
      }
      case ShapeType::Terrain: {
        const Heightfield& hf = *d.heightfield;
        const int res = hf.resolution();
        const float maxHeight = hf.size().y * s.y;
        r.terrainHeights.resize(hf.heights().size());
        for (std::size_t i = 0; i < hf.heights().size(); ++i) r.terrainHeights[i] = hf.heights()[i] * maxHeight;
        auto terrain = std::make_unique<btHeightfieldTerrainShape>(res, res, r.terrainHeights.data(), btScalar(0),
                                                                   btScalar(maxHeight), 1, false);
        terrain->setLocalScaling(btVector3(hf.cellSizeX() * s.x, 1.0f, hf.cellSizeZ() * s.z));
        // Bullet centres a heightfield on its bounds; the pose names the grid's corner.
        r.gridCorner = -0.5f * glm::vec3(hf.size().x * s.x, maxHeight, hf.size().z * s.z);
        r.offset.setOrigin(toBt(d.center * s - r.gridCorner));
        r.grid.heights = r.terrainHeights.data();
        r.grid.resolution = res;
        r.grid.cellX = hf.cellSizeX() * s.x;
        r.grid.cellZ = hf.cellSizeZ() * s.z;
        r.grid.maxHeight = maxHeight;
        r.shape = std::move(terrain);
        break;
      }
      case ShapeType::Mesh: {
        if (!d.mesh || d.mesh->indices.empty()) return;
        r.meshVertices.reserve(d.mesh->vertices.size());
        for (glm::vec3 v : d.mesh->vertices) r.meshVertices.push_back(v * s);
        r.meshIndices = d.mesh->indices;
        r.meshArray = std::make_unique<btTriangleIndexVertexArray>(int(r.meshIndices.size() / 3), r.meshIndices.data(),
                                                                   int(3 * sizeof(int)), int(r.meshVertices.size()),
                                                                   &r.meshVertices[0].x, int(sizeof(glm::vec3)));
        r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
        break;
      }
    }
  }

  btTransform objectTransform(const Record& r) const {
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(toBt(r.desc.pose.position));
    if (!r.isCharacter) pose.setRotation(toBt(glm::normalize(r.desc.pose.rotation)));
    return pose * r.offset;
  }

  void buildObject(Record& r) {
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (auto* old = r.object ? btRigidBody::upcast(r.object.get()) : nullptr) {
      linear = old->getLinearVelocity();
      angular = old->getAngularVelocity();
    }
    detach(r);
    r.object.reset();
    ++r.revision;
    buildShape(r);
    if (!r.shape) return;
    const btTransform t = objectTransform(r);
    if (r.body) {
      const RigidBodyDesc& b = *r.body;
      const float mass = b.isKinematic ? 0.0f : b.mass;
      btVector3 inertia(0, 0, 0);
      if (mass > 0.0f) r.shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
      info.m_startWorldTransform = t;
      info.m_linearDamping = b.linearDamping;
      info.m_angularDamping = b.angularDamping;
      auto body = std::make_unique<btRigidBody>(info);
      if (b.isKinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
      } else {
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
      }
      if (b.freezeRotation) body->setAngularFactor(0.0f);
      r.object = std::move(body);
    } else {
      r.object = std::make_unique<btCollisionObject>();
      r.object->setCollisionShape(r.shape.get());
      r.object->setWorldTransform(t);
      r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    if (r.desc.isTrigger)
      r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    r.object->setUserPointer(&r);
    r.object->setUserIndex(int(r.index));
    attach(r);
  }

  void attach(Record& r) {
    if (r.inWorld || !r.object || !r.desc.enabled) return;
    if (auto* body = btRigidBody::upcast(r.object.get())) {
      world.addRigidBody(body, -1, -1);
      if (r.dynamic() && !r.body->useGravity) body->setGravity(btVector3(0, 0, 0));
      body->activate(true);
    } else {
      world.addCollisionObject(r.object.get(), -1, -1);
      // Static objects only get new bounds when they are moved, not every step.
      r.object->forceActivationState(ISLAND_SLEEPING);
    }
    r.inWorld = true;
    r.wasActive = true;
    world.updateSingleAabb(r.object.get());
    readBounds(r);
    grid.insert(r);
    wakeAround(r);
  }

  void readBounds(Record& r) {
    const btBroadphaseProxy* proxy = r.object->getBroadphaseHandle();
    r.aabbLo = toGlm(proxy->m_aabbMin);
    r.aabbHi = toGlm(proxy->m_aabbMax);
  }

  void detach(Record& r) {
    if (!r.inWorld) return;
    wakeAround(r);
    grid.remove(r);
    if (auto* body = btRigidBody::upcast(r.object.get()))
      world.removeRigidBody(body);
    else
      world.removeCollisionObject(r.object.get());
    r.inWorld = false;
  }

  // Bodies resting on something that moves or vanishes must not stay asleep in mid-air.
  void wakeAround(Record& r) {
    if (!r.inWorld || !r.object || !r.solid() || r.dynamic() || r.isCharacter) return;
    gridQuery(r.aabbLo - glm::vec3(0.05f), r.aabbHi + glm::vec3(0.05f), [](Record& other) {
      if (other.dynamic()) other.object->activate(true);
    });
  }

  void placeObject(Record& r) {
    if (!r.object) return;
    ++r.revision;
    if (r.inWorld) wakeAround(r);
    const btTransform t = objectTransform(r);
    if (auto* body = btRigidBody::upcast(r.object.get()); body && r.body && r.body->isKinematic) {
      // Kinematic bodies keep their previous transform so the step derives their velocity.
      body->setWorldTransform(t);
    } else if (body) {
      body->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
      body->setCenterOfMassTransform(t);
      body->activate(true);
    } else {
      r.object->setWorldTransform(t);
    }
    if (r.inWorld) {
      world.updateSingleAabb(r.object.get());
      readBounds(r);
      grid.update(r);
      wakeAround(r);
    }
  }

  // --- triggers ---

  void exitAll(Record& r) {
    auto it = std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& p) {
      if (p.a.index != r.index && p.b.index != r.index) return false;
      events.push_back(makeEvent(TriggerPhase::Exit, p));
      return true;
    });
    pairs.erase(it, pairs.end());
  }

  TriggerEvent makeEvent(TriggerPhase phase, const Pair& p) const {
    TriggerEvent e;
    e.phase = phase;
    e.a = p.a;
    e.b = p.b;
    e.colliderA = ownerOf(p.a);
    e.colliderB = ownerOf(p.b);
    return e;
  }

  Collider* ownerOf(ColliderHandle h) const {
    if (h.index < records.size() && records[h.index] && records[h.index]->generation == h.generation)
      return records[h.index]->desc.owner;
    return nullptr;
  }

  bool cachedOverlap(Record& a, Record& b) {
    Record& lo = a.index < b.index ? a : b;
    Record& hi = a.index < b.index ? b : a;
    const std::uint64_t key = pairKey(lo.index, hi.index);
    auto it = pairCache.find(key);
    if (it == pairCache.end()) {
      if (sparePairs.empty()) {
        it = pairCache.emplace(key, CachedPair{}).first;
        // Room for every node to part at once, so taking them back never grows the list.
        if (sparePairs.capacity() < pairCache.size()) sparePairs.reserve(2 * pairCache.size());
      } else {
        auto node = std::move(sparePairs.back());
        sparePairs.pop_back();
        node.key() = key;
        node.mapped() = CachedPair{};
        it = pairCache.insert(std::move(node)).position;
      }
    }
    CachedPair& e = it->second;
    if (e.seen == 0 || e.genA != lo.generation || e.genB != hi.generation || e.revA != lo.revision ||
        e.revB != hi.revision) {
      e = CachedPair{lo.generation, hi.generation, lo.revision, hi.revision, overlapping(lo, hi), 0};
    }
    e.seen = pairPass;
    return e.overlap;
  }

  // Heightfields against the round shapes and boxes in closed form; Bullet for the rest.
  bool overlapping(Record& a, Record& b) {
    Record* terrain =
        a.desc.shape.type == ShapeType::Terrain ? &a : (b.desc.shape.type == ShapeType::Terrain ? &b : nullptr);
    Record* other = terrain == &a ? &b : &a;
    if (terrain && other->desc.shape.type != ShapeType::Terrain && other->desc.shape.type != ShapeType::Mesh) {
      const Frame tf(*terrain), of(*other);
      auto local = [&](glm::vec3 p) { return tf.toLocal(p) - terrain->gridCorner; };
      switch (other->desc.shape.type) {
        case ShapeType::Sphere:
          return shapemath::sphereOverlapsHeightGrid(terrain->grid, local(of.origin), other->radius);
        case ShapeType::Capsule: {
          const glm::vec3 axis = of.dirToWorld(glm::vec3(0.0f, other->halfSegment, 0.0f));
          return shapemath::capsuleOverlapsHeightGrid(terrain->grid, local(of.origin - axis), local(of.origin + axis),
                                                      other->radius);
        }
        case ShapeType::Box:
          return shapemath::boxOverlapsHeightGrid(terrain->grid, local(of.origin), glm::transpose(tf.basis) * of.basis,
                                                  other->half);
        default:
          break;
      }
    }
    // A sphere against the other primitives, as the sphere queries do it.
    Record* sphere =
        a.desc.shape.type == ShapeType::Sphere ? &a : (b.desc.shape.type == ShapeType::Sphere ? &b : nullptr);
    Record* rest = sphere == &a ? &b : &a;
    if (sphere && rest->desc.shape.type != ShapeType::Mesh)
      return sphereTouches(*rest, Frame(*sphere).origin, sphere->radius);
    OverlapTest test;
    world.contactPairTest(a.object.get(), b.object.get(), test);
    return test.overlap;
  }

  static bool takes(const Record& trigger, const Record& other) {
    return other.desc.layer < 32 && (trigger.desc.triggerMask >> other.desc.layer & 1u) != 0;
  }

  void updateTriggers() {
    if (++pairPass == 0) pairPass = 1;
    scratchPairs.clear();
    for (auto& slot : records) {
      Record* t = slot.get();
      if (!t || !t->alive || !t->inWorld || !t->desc.isTrigger) continue;
      candidates.clear();
      gridQuery(t->aabbLo, t->aabbHi, [this](Record& c) { candidates.push_back(&c); });
      for (Record* c : candidates) {
        if (c == t || !c->alive || !c->inWorld || sameGroup(*c, *t)) continue;
        if (c->desc.isTrigger && c->index < t->index) continue;  // the pair is found from the other trigger
        if (!takes(*t, *c) || (c->desc.isTrigger && !takes(*c, *t))) continue;
        if (!cachedOverlap(*t, *c)) continue;
        const bool tFirst = t->index < c->index;
        scratchPairs.push_back(
            Pair{pairKey(t->index, c->index), tFirst ? t->handle() : c->handle(), tFirst ? c->handle() : t->handle()});
      }
    }
    std::sort(scratchPairs.begin(), scratchPairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    scratchPairs.erase(std::unique(scratchPairs.begin(), scratchPairs.end(),
                                   [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                       scratchPairs.end());
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < scratchPairs.size()) {
      if (j == scratchPairs.size() || (i < pairs.size() && pairs[i].key < scratchPairs[j].key)) {
        events.push_back(makeEvent(TriggerPhase::Exit, pairs[i++]));
      } else if (i == pairs.size() || scratchPairs[j].key < pairs[i].key) {
        events.push_back(makeEvent(TriggerPhase::Enter, scratchPairs[j++]));
      } else {
        events.push_back(makeEvent(TriggerPhase::Stay, scratchPairs[j]));
        ++i;
        ++j;
      }
    }
    pairs.swap(scratchPairs);
    for (auto it = pairCache.begin(); it != pairCache.end();) {
      if (it->second.seen == pairPass) {
        ++it;
      } else {
        auto next = std::next(it);
        sparePairs.push_back(pairCache.extract(it));
        it = next;
      }
    }
  }

  // --- character controller ---

  struct Sweep {
    bool hit = false;
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    Record* other = nullptr;
  };

  // Colliders a move may touch, gathered once per move: heightfields are swept in closed form,
  // everything else through Bullet's convex cast against that object alone.
  std::vector<Record*> moveTerrains;
  std::vector<Record*> moveOthers;

  void gatherMoveCandidates(Record& r, glm::vec3 c, glm::vec3 displacement) {
    moveTerrains.clear();
    moveOthers.clear();
    const float reach = glm::length(displacement) + r.character.stepOffset + r.character.skinWidth + 0.5f;
    const glm::vec3 extent(r.capRadius + reach, r.capHalf + r.capRadius + reach, r.capRadius + reach);
    gridQuery(c - extent, c + extent, [&](Record& o) {
      if (&o == &r || !o.alive || !o.solid() || sameGroup(o, r)) return;
      (o.desc.shape.type == ShapeType::Terrain ? moveTerrains : moveOthers).push_back(&o);
    });
  }

  // The character capsule's bounds centred at c, with a margin for Bullet's contact tolerance.
  static void capsuleBounds(const Record& r, glm::vec3 c, glm::vec3& lo, glm::vec3& hi) {
    const glm::vec3 half = glm::vec3(r.capRadius, r.capHalf + r.capRadius, r.capRadius) + glm::vec3(0.05f);
    lo = c - half;
    hi = c + half;
  }

  static bool boundsOverlap(const GridItem& o, glm::vec3 lo, glm::vec3 hi) {
    return o.aabbLo.x <= hi.x && o.aabbHi.x >= lo.x && o.aabbLo.y <= hi.y && o.aabbHi.y >= lo.y && o.aabbLo.z <= hi.z &&
           o.aabbHi.z >= lo.z;
  }

  Sweep sweep(Record& r, glm::vec3 from, glm::vec3 delta) {
    Sweep s;
    const float len = glm::length(delta);
    if (len < 1e-7f) return s;
    float best = 1.0f;
    // The capsule's lowest sphere meets a heightfield first: the ground is solid below the
    // surface, so any part of the capsule inside it puts the bottom sphere inside too.
    const glm::vec3 bottom = from - glm::vec3(0.0f, r.capHalf, 0.0f);
    for (Record* t : moveTerrains) {
      const Frame f(*t);
      const auto h = shapemath::sweepSphereHeightGrid(t->grid, f.toLocal(bottom) - t->gridCorner, r.capRadius,
                                                      f.dirToLocal(delta), best);
      if (h && h->t < best) {
        best = h->t;
        s.hit = true;
        s.normal = glm::normalize(f.dirToWorld(h->normal));
        s.point = f.toWorld(h->point + t->gridCorner);
        s.other = t;
      }
    }
    if (!moveOthers.empty()) {
      btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
      a.setOrigin(toBt(from));
      b.setOrigin(toBt(from + delta));
      SweepQuery q(a.getOrigin(), b.getOrigin(), &r, toBt(delta / len));
      q.m_closestHitFraction = best;
      const auto* shape = static_cast<const btConvexShape*>(r.shape.get());
      // Only colliders whose bounds meet the swept capsule's can be hit: the convex cast is
      // the dearest part of a move, and a crowd puts many colliders within a move's reach.
      glm::vec3 lo, hi;
      capsuleBounds(r, from, lo, hi);
      lo = glm::min(lo, lo + delta);
      hi = glm::max(hi, hi + delta);
      for (Record* o : moveOthers)
        if (boundsOverlap(*o, lo, hi))
          btCollisionWorld::objectQuerySingle(shape, a, b, o->object.get(), o->shape.get(),
                                              o->object->getWorldTransform(), q, 0.0f);
      // hasHit() only compares the fraction, which starts at the terrain's best; only a collision
      // object set by the callback means one of these colliders was met (and its normal is valid).
      if (q.m_hitCollisionObject && q.m_closestHitFraction <= best) {
        best = q.m_closestHitFraction;
        s.hit = true;
        s.normal = glm::normalize(toGlm(q.m_hitNormalWorld));
        s.point = toGlm(q.m_hitPointWorld);
        s.other = recordOf(q.m_hitCollisionObject);
      }
    }
    s.distance = best * len;
    return s;
  }

  // Riding up a slope divides by the normal's y, so near-vertical surfaces stay walls whatever
  // the limit: a limit of 90 degrees or more would otherwise launch the capsule up a wall.
  float cosSlopeLimit(const Record& r) const {
    return std::max(std::cos(glm::radians(std::min(r.character.slopeLimit, 90.0f))) - 1e-4f, 0.02f);
  }

  // A capsule resting on an edge sees a tilted contact normal; what counts is the surface under
  // the contact, so steep contacts are probed straight down just past the edge.
  bool walkable(Record& r, const Sweep& s) {
    const float cosLimit = cosSlopeLimit(r);
    if (s.normal.y >= cosLimit) return true;
    if (s.normal.y <= 0.02f) return false;
    glm::vec3 flat(s.normal.x, 0.0f, s.normal.z);
    flat = glm::length(flat) > 1e-5f ? glm::normalize(flat) : glm::vec3(0.0f);
    const glm::vec3 probe = s.point - flat * 0.02f + glm::vec3(0.0f, 0.05f, 0.0f);
    const RayResult hit = castRay(probe, glm::vec3(0.0f, -1.0f, 0.0f), 0.1f, kAllLayers, false, &r);
    return hit.record && hit.normal.y >= cosLimit;
  }

  static std::uint8_t classify(glm::vec3 normal) {
    // The contact normal points from the obstacle to the capsule axis, so its slope tells
    // which part of the capsule touched.
    if (normal.y > 0.02f) return kCollidedBelow;
    if (normal.y < -0.02f) return kCollidedAbove;
    return kCollidedSides;
  }

  void record(std::vector<ControllerHit>& hits, std::uint8_t& flags, const Sweep& s, glm::vec3 moveDir, float moveLen) {
    ControllerHit h;
    h.handle = s.other ? s.other->handle() : ColliderHandle{};
    h.collider = s.other ? s.other->desc.owner : nullptr;
    h.point = s.point;
    h.normal = s.normal;
    h.moveDirection = moveDir;
    h.moveLength = moveLen;
    hits.push_back(h);
    flags |= classify(s.normal);
  }

  static bool clipAgainst(glm::vec3& remaining, glm::vec3 n, const glm::vec3* planes, int count) {
    remaining -= n * glm::dot(remaining, n);
    for (int i = 0; i < count; ++i) {
      if (glm::dot(remaining, planes[i]) < -1e-6f) {
        // Wedged between two surfaces: only the crease between them is free.
        glm::vec3 crease = glm::cross(planes[i], n);
        const float l = glm::length(crease);
        if (l < 1e-5f) return false;
        crease /= l;
        remaining = crease * glm::dot(remaining, crease);
      }
    }
    return true;
  }

  // One pass of a move. The horizontal pass slides along walls, rides up walkable slopes and
  // treats steeper surfaces as vertical walls so they cannot be climbed; the vertical pass stops
  // on walkable ground or under a ceiling and slides down steep slopes.
  enum class Pass { Horizontal, Vertical };

  glm::vec3 slide(Record& r, glm::vec3 c, glm::vec3 move, Pass pass, std::vector<ControllerHit>& hits,
                  std::uint8_t& flags, bool* blocked) {
    const bool vertical = pass == Pass::Vertical;
    const float skin = r.character.skinWidth;
    const float cosLimit = cosSlopeLimit(r);
    glm::vec3 remaining = move;
    const float moveLen = glm::length(move);
    const glm::vec3 passDir = vertical          ? glm::vec3(0.0f, move.y < 0.0f ? -1.0f : 1.0f, 0.0f)
                              : moveLen > 1e-7f ? move / moveLen
                                                : glm::vec3(0.0f);
    float travelled = 0.0f;
    glm::vec3 planes[kSlideIterations];
    int count = 0;
    for (int iter = 0; iter < kSlideIterations; ++iter) {
      const float len = glm::length(remaining);
      if (len < 1e-6f) break;
      const glm::vec3 dir = remaining / len;
      const Sweep s = sweep(r, c, dir * (len + skin));
      if (!s.hit) {
        c += remaining;
        break;
      }
      if (vertical && dir.y < 0.0f && walkable(r, s)) {
        // Landed: settle a skin width above the ground, lifting back out if a slide
        // brought the capsule closer than that.
        const float travel = std::clamp(s.distance - skin, -skin, len);
        c += dir * travel;
        record(hits, flags, s, passDir, std::max(0.0f, travelled + travel));
        break;
      }
      const float travel = std::clamp(s.distance - skin, 0.0f, len);
      c += dir * travel;
      travelled += travel;
      record(hits, flags, s, passDir, travelled);
      remaining = dir * (len - travel);
      glm::vec3 n = s.normal;
      if (!vertical && n.y >= cosLimit && count == 0) {
        // Up a walkable slope: keep the horizontal progress and rise with the surface.
        remaining.y = -(n.x * remaining.x + n.z * remaining.z) / n.y;
        planes[count++] = n;
        continue;
      }
      if (!vertical && n.y < cosLimit) {
        if (blocked) *blocked = true;
        const glm::vec3 flat(n.x, 0.0f, n.z);
        if (glm::length(flat) < 1e-4f) break;
        n = glm::normalize(flat);
        // Backing off along the move leaves a thinner gap the more glancing the hit;
        // restore a full skin width from the wall.
        const float gap = (s.distance - travel) * -glm::dot(dir, n);
        if (gap < skin && std::abs(s.normal.y) < 0.1f) c += n * (skin - gap);
      }
      if (!clipAgainst(remaining, n, planes, count)) break;
      planes[count++] = n;
    }
    return c;
  }

  glm::vec3 recover(Record& r, glm::vec3 c) {
    for (int iter = 0; iter < 3; ++iter) {
      pushes.clear();
      const glm::vec3 bottom = c - glm::vec3(0.0f, r.capHalf, 0.0f);
      for (Record* t : moveTerrains) {
        const Frame f(*t);
        const glm::vec3 local = f.toLocal(bottom) - t->gridCorner;
        if (!shapemath::sphereOverlapsHeightGrid(t->grid, local, r.capRadius - 1e-4f)) continue;
        // Find the resting height by lowering the sphere onto the surface from above it.
        const glm::vec3 above(local.x, t->grid.maxHeight + r.capRadius + 0.05f, local.z);
        const glm::vec3 down(0.0f, std::min(local.y - above.y, -1e-3f), 0.0f);
        const auto h = shapemath::sweepSphereHeightGrid(t->grid, above, r.capRadius, down, 1.0f);
        if (h) {
          const float rise = above.y + down.y * h->t - local.y;
          if (rise > 1e-4f) pushes.push_back(RecoveryQuery::Push{t, toBt(f.dirToWorld({0.0f, 1.0f, 0.0f})), rise});
        }
      }
      if (!moveOthers.empty()) {
        btTransform t = btTransform::getIdentity();
        t.setOrigin(toBt(c));
        r.object->setWorldTransform(t);
        RecoveryQuery q;
        q.self = &r;
        q.pushes = &pushes;
        glm::vec3 lo, hi;
        capsuleBounds(r, c, lo, hi);
        for (Record* o : moveOthers)
          if (boundsOverlap(*o, lo, hi)) world.contactPairTest(r.object.get(), o->object.get(), q);
      }
      if (pushes.empty()) break;
      glm::vec3 push(0.0f);
      for (const auto& p : pushes) push += toGlm(p.normal) * (p.depth + 1e-3f);
      c += push;
    }
    return c;
  }

  const CharacterMove& move(ColliderHandle h, glm::vec3 displacement, float dt) {
    Record& r = character(h);
    CharacterMove& m = r.move;
    m.hits.clear();
    m.flags = kCollidedNone;
    if (!r.inWorld || !physicschecks::finite(displacement)) {
      r.velocity = glm::vec3(0.0f);
      r.grounded = false;
      m.velocity = r.velocity;
      m.isGrounded = false;
      m.position = r.desc.pose.position;
      return m;
    }
    const float skin = r.character.skinWidth;
    gatherMoveCandidates(r, r.desc.pose.position + r.capCenter, displacement);
    glm::vec3 c = recover(r, r.desc.pose.position + r.capCenter);
    const glm::vec3 start = c;

    const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
    const glm::vec3 vertical(0.0f, displacement.y, 0.0f);
    bool blocked = false;
    glm::vec3 c1 = slide(r, c, horizontal, Pass::Horizontal, m.hits, m.flags, &blocked);

    const float hLen = glm::length(horizontal);
    if (blocked && r.grounded && r.character.stepOffset > 0.0f && hLen > 1e-6f) {
      // Step: up by the step offset (or to the ceiling), along, then back down onto the step.
      stepHits.clear();
      std::uint8_t stepFlags = kCollidedNone;
      const glm::vec3 up(0.0f, r.character.stepOffset, 0.0f);
      const Sweep su = sweep(r, c, up + glm::vec3(0.0f, skin, 0.0f));
      const float rise = su.hit ? std::clamp(su.distance - skin, 0.0f, r.character.stepOffset) : r.character.stepOffset;
      if (rise > 1e-3f) {
        const glm::vec3 raised = c + glm::vec3(0.0f, rise, 0.0f);
        const glm::vec3 along = slide(r, raised, horizontal, Pass::Horizontal, stepHits, stepFlags, nullptr);
        const Sweep sd = sweep(r, along, glm::vec3(0.0f, -(rise + skin), 0.0f));
        // Accepted only when it lands on a walkable surface above the ground left behind and
        // no higher than the step offset; otherwise the plain slide stands.
        bool ok = false;
        glm::vec3 landed = along;
        if (sd.hit) {
          landed = along - glm::vec3(0.0f, std::clamp(sd.distance - skin, -skin, rise), 0.0f);
          const float ground = c.y - r.capHalf - r.capRadius - skin;
          ok = sd.point.y > ground + 0.01f && sd.point.y <= ground + r.character.stepOffset + 1e-3f && walkable(r, sd);
          if (ok) record(stepHits, stepFlags, sd, glm::vec3(0.0f, -1.0f, 0.0f), along.y - landed.y);
        }
        const glm::vec3 hDir = horizontal / hLen;
        if (ok && glm::dot(landed - c, hDir) > glm::dot(c1 - c, hDir) + 1e-4f) {
          c1 = landed;
          m.hits.insert(m.hits.end(), stepHits.begin(), stepHits.end());
          m.flags |= stepFlags;
        }
      }
    }

    const glm::vec3 c2 = slide(r, c1, vertical, Pass::Vertical, m.hits, m.flags, nullptr);

    r.desc.pose.position = c2 - r.capCenter;
    placeObject(r);
    r.velocity = dt > 0.0f ? (c2 - start) / dt : glm::vec3(0.0f);
    r.grounded = (m.flags & kCollidedBelow) != 0;
    m.velocity = r.velocity;
    m.isGrounded = r.grounded;
    m.position = r.desc.pose.position;
    return m;
  }

  // --- queries ---

  std::optional<shapemath::RayHit> rayShape(Record& r, glm::vec3 o, glm::vec3 d, float maxT) {
    if (r.desc.shape.type == ShapeType::Mesh) {
      btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
      from.setOrigin(toBt(o));
      to.setOrigin(toBt(o + d * maxT));
      RayQuery q(from.getOrigin(), to.getOrigin());
      btCollisionWorld::rayTestSingle(from, to, r.object.get(), r.shape.get(), r.object->getWorldTransform(), q);
      if (!q.hasHit()) return std::nullopt;
      return shapemath::RayHit{q.m_closestHitFraction * maxT, glm::normalize(toGlm(q.m_hitNormalWorld))};
    }
    const Frame f(r);
    const glm::vec3 lo = f.toLocal(o), ld = f.dirToLocal(d);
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
        h = shapemath::rayHeightGrid(r.grid, lo - r.gridCorner, ld, maxT);
        break;
      case ShapeType::Mesh:
        break;
    }
    if (h) h->normal = f.dirToWorld(h->normal);
    return h;
  }

  RayResult castRay(glm::vec3 o, glm::vec3 d, float maxT, std::uint32_t mask, bool includeTriggers,
                    const Record* ignore) {
    RayResult best;
    best.distance = maxT;
    gridRay(o, d, maxT, [&](Record& r, float tEnter) {
      if (&r == ignore || !r.alive || !(mask & layerBit(r.desc.layer)) || (!includeTriggers && !r.solid()) ||
          tEnter > best.distance || (ignore && sameGroup(r, *ignore)))
        return best.distance;
      if (const auto h = rayShape(r, o, d, best.distance); h && (!best.record || h->t < best.distance)) {
        best.record = &r;
        best.distance = h->t;
        best.normal = h->normal;
      }
      return best.distance;
    });
    return best;
  }

  bool sphereTouches(Record& r, glm::vec3 c, float radius) {
    const Frame f(r);
    switch (r.desc.shape.type) {
      case ShapeType::Box: {
        const glm::vec3 l = f.toLocal(c);
        const glm::vec3 q = shapemath::closestOnBox(l, r.half);
        return glm::dot(l - q, l - q) < radius * radius;
      }
      case ShapeType::Sphere: {
        const float reach = radius + r.radius;
        return glm::dot(c - f.origin, c - f.origin) < reach * reach;
      }
      case ShapeType::Capsule: {
        const glm::vec3 axis = f.dirToWorld(glm::vec3(0.0f, r.halfSegment, 0.0f));
        const glm::vec3 q = shapemath::closestOnSegment(c, f.origin - axis, f.origin + axis);
        const float reach = radius + r.radius;
        return glm::dot(c - q, c - q) < reach * reach;
      }
      case ShapeType::Terrain:
        return shapemath::sphereOverlapsHeightGrid(r.grid, f.toLocal(c) - r.gridCorner, radius);
      case ShapeType::Mesh: {
        OverlapTest test;
        world.contactPairTest(&queryObject, r.object.get(), test);
        return test.overlap;
      }
    }
    return false;
  }

  // Calls f for each collider the sphere overlaps, in no particular order.
  template <class F>
  void sphereQuery(glm::vec3 c, float radius, std::uint32_t mask, bool includeTriggers, F&& f) {
    querySphere.setUnscaledRadius(radius);
    btTransform t = btTransform::getIdentity();
    t.setOrigin(toBt(c));
    queryObject.setWorldTransform(t);
    gridQuery(c - glm::vec3(radius), c + glm::vec3(radius), [&](Record& r) {
      if (r.alive && (mask & layerBit(r.desc.layer)) && (includeTriggers || r.solid()) && sphereTouches(r, c, radius))
        f(r);
    });
  }

  // --- stepping ---

  void stepFixed(float dt) {
    world.stepSimulation(dt, 0, dt);
    moved.clear();
    for (auto& slot : records) {
      Record* r = slot.get();
      if (!r || !r->alive || !r->inWorld || !r->body) continue;
      // A body that fell asleep in this step still reports the step that put it to rest.
      const bool active = r->object->isActive();
      if (!active && !r->wasActive) continue;
      r->wasActive = active;
      ++r->revision;
      readBounds(*r);
      grid.update(*r);
      if (!r->dynamic()) continue;
      const btTransform t = r->object->getWorldTransform() * r->offset.inverse();
      r->desc.pose.position = toGlm(t.getOrigin());
      r->desc.pose.rotation = toGlm(t.getRotation());
      moved.push_back(r->handle());
    }
    updateTriggers();
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderHandle PhysicsWorld::addCollider(const ColliderDesc& desc) {
  physicschecks::shape(desc.shape);
  physicschecks::pose(desc.pose);
  physicschecks::layer(desc.layer);
  Record& r = impl_->allocate();
  r.desc = desc;
  try {
    impl_->buildObject(r);
  } catch (...) {
    removeCollider(r.handle());
    throw;
  }
  return r.handle();
}

void PhysicsWorld::removeCollider(ColliderHandle h) {
  if (!contains(h)) return;
  Record& r = impl_->get(h);
  impl_->exitAll(r);
  impl_->detach(r);
  r.object.reset();
  r.shape.reset();
  r.alive = false;
  r.desc.owner = nullptr;
  impl_->freeSlots.push_back(h.index);
  --impl_->liveCount;
}

bool PhysicsWorld::contains(ColliderHandle h) const {
  return h.index < impl_->records.size() && impl_->records[h.index] && impl_->records[h.index]->alive &&
         impl_->records[h.index]->generation == h.generation;
}

void PhysicsWorld::setEnabled(ColliderHandle h, bool enabled) {
  Record& r = impl_->get(h);
  if (r.desc.enabled == enabled) return;
  r.desc.enabled = enabled;
  if (enabled) {
    impl_->placeObject(r);
    impl_->attach(r);
  } else {
    impl_->exitAll(r);
    impl_->detach(r);
    r.grounded = false;
    r.velocity = glm::vec3(0.0f);
  }
}

bool PhysicsWorld::enabled(ColliderHandle h) const { return impl_->get(h).desc.enabled; }

void PhysicsWorld::setTrigger(ColliderHandle h, bool isTrigger) {
  Record& r = impl_->get(h);
  if (r.desc.isTrigger == isTrigger || r.isCharacter) return;
  r.desc.isTrigger = isTrigger;
  impl_->buildObject(r);
}

void PhysicsWorld::setTriggerMask(ColliderHandle h, std::uint32_t layerMask) {
  impl_->get(h).desc.triggerMask = layerMask;
}

bool PhysicsWorld::isTrigger(ColliderHandle h) const { return impl_->get(h).desc.isTrigger; }

void PhysicsWorld::setLayer(ColliderHandle h, std::uint32_t layer) {
  physicschecks::layer(layer);
  impl_->get(h).desc.layer = layer;
  impl_->get(h).character.layer = layer;
}

std::uint32_t PhysicsWorld::layer(ColliderHandle h) const { return impl_->get(h).desc.layer; }

void PhysicsWorld::setGroup(ColliderHandle h, std::uint64_t group) {
  Record& r = impl_->get(h);
  if (r.desc.group == group) return;
  r.desc.group = group;
  r.character.group = group;
  // Bullet caches pair decisions, so the object re-enters the broadphase.
  if (r.inWorld) {
    impl_->detach(r);
    impl_->attach(r);
  }
}

void PhysicsWorld::setOwner(ColliderHandle h, Collider* owner) {
  impl_->get(h).desc.owner = owner;
  impl_->get(h).character.owner = owner;
}

Collider* PhysicsWorld::owner(ColliderHandle h) const { return impl_->get(h).desc.owner; }

void PhysicsWorld::setShape(ColliderHandle h, const ShapeDesc& shape) {
  Record& r = impl_->get(h);
  if (r.isCharacter) throw std::invalid_argument("physics: a character controller's shape is set with setCharacter");
  physicschecks::shape(shape);
  r.desc.shape = shape;
  impl_->buildObject(r);
}

const ShapeDesc& PhysicsWorld::shape(ColliderHandle h) const { return impl_->get(h).desc.shape; }

void PhysicsWorld::setPose(ColliderHandle h, const Pose& pose) {
  Record& r = impl_->get(h);
  if (r.desc.pose == pose) return;
  physicschecks::pose(pose);
  const bool rescale = r.desc.pose.scale != pose.scale;
  r.desc.pose = pose;
  r.character.pose = pose;
  if (rescale)
    impl_->buildObject(r);
  else
    impl_->placeObject(r);
}

Pose PhysicsWorld::pose(ColliderHandle h) const { return impl_->get(h).desc.pose; }

void PhysicsWorld::setRigidBody(ColliderHandle h, const RigidBodyDesc& body) {
  Record& r = impl_->get(h);
  physicschecks::rigidBody(body, r.isCharacter, r.desc.shape.type);
  r.body = body;
  impl_->buildObject(r);
}

void PhysicsWorld::removeRigidBody(ColliderHandle h) {
  Record& r = impl_->get(h);
  if (!r.body) return;
  r.body.reset();
  impl_->buildObject(r);
}

bool PhysicsWorld::hasRigidBody(ColliderHandle h) const { return impl_->get(h).body.has_value(); }

void PhysicsWorld::addImpulse(ColliderHandle h, glm::vec3 impulse) {
  Record& r = impl_->get(h);
  if (!r.dynamic() || !r.object || !physicschecks::finite(impulse)) return;
  auto* body = btRigidBody::upcast(r.object.get());
  body->activate(true);
  body->applyCentralImpulse(toBt(impulse));
}

glm::vec3 PhysicsWorld::velocity(ColliderHandle h) const {
  const Record& r = impl_->get(h);
  if (r.isCharacter) return r.velocity;
  if (const auto* body = r.object ? btRigidBody::upcast(r.object.get()) : nullptr)
    return toGlm(body->getLinearVelocity());
  return glm::vec3(0.0f);
}

void PhysicsWorld::setVelocity(ColliderHandle h, glm::vec3 v) {
  Record& r = impl_->get(h);
  if (!r.dynamic() || !r.object || !physicschecks::finite(v)) return;
  auto* body = btRigidBody::upcast(r.object.get());
  body->activate(true);
  body->setLinearVelocity(toBt(v));
}

const std::vector<ColliderHandle>& PhysicsWorld::movedBodies() const { return impl_->moved; }

ColliderHandle PhysicsWorld::addCharacter(const CharacterDesc& desc) {
  physicschecks::character(desc);
  Record& r = impl_->allocate();
  r.isCharacter = true;
  r.character = desc;
  r.desc.shape = ShapeDesc::capsule(desc.radius, desc.height, desc.center);
  r.desc.pose = desc.pose;
  r.desc.layer = desc.layer;
  r.desc.enabled = desc.enabled;
  r.desc.group = desc.group;
  r.desc.owner = desc.owner;
  r.move.hits.reserve(kMaxMoveHits);
  impl_->buildObject(r);
  return r.handle();
}

void PhysicsWorld::setCharacter(ColliderHandle h, const CharacterDesc& desc) {
  Record& r = impl_->character(h);
  physicschecks::character(desc);
  const bool wasEnabled = r.desc.enabled;
  r.character = desc;
  r.desc.shape = ShapeDesc::capsule(desc.radius, desc.height, desc.center);
  r.desc.pose = desc.pose;
  r.desc.layer = desc.layer;
  r.desc.group = desc.group;
  r.desc.owner = desc.owner;
  r.desc.enabled = wasEnabled;
  impl_->buildObject(r);
  setEnabled(h, desc.enabled);
}

bool PhysicsWorld::isCharacter(ColliderHandle h) const { return impl_->get(h).isCharacter; }

const CharacterMove& PhysicsWorld::moveCharacter(ColliderHandle h, glm::vec3 displacement, float dt) {
  return impl_->move(h, displacement, dt);
}

glm::vec3 PhysicsWorld::characterVelocity(ColliderHandle h) const { return impl_->get(h).velocity; }
bool PhysicsWorld::characterGrounded(ColliderHandle h) const { return impl_->get(h).grounded; }

int PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return 0;
  impl_->accumulator += dt;
  int steps = 0;
  // A small tolerance keeps 0.02 + 0.02 from losing a step to rounding.
  while (impl_->accumulator >= kFixedStep - 1e-6f) {
    impl_->accumulator -= kFixedStep;
    impl_->stepFixed(kFixedStep);
    ++steps;
  }
  return steps;
}

void PhysicsWorld::stepFixed(float dt) {
  if (dt > 0.0f && std::isfinite(dt)) impl_->stepFixed(dt);
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(glm::vec3 g) {
  impl_->world.setGravity(toBt(g));
  for (auto& slot : impl_->records) {
    Record* r = slot.get();
    if (r && r->alive && r->dynamic() && r->object) {
      auto* body = btRigidBody::upcast(r->object.get());
      body->setGravity(r->body->useGravity ? toBt(g) : btVector3(0, 0, 0));
      body->activate(true);
    }
  }
}

std::vector<TriggerEvent> PhysicsWorld::takeTriggerEvents() {
  std::vector<TriggerEvent> out;
  out.swap(impl_->events);
  return out;
}

const std::vector<TriggerEvent>& PhysicsWorld::pendingTriggerEvents() const { return impl_->events; }

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool includeTriggers) const {
  const float dirLen = glm::length(direction);
  if (!(dirLen > 1e-8f) || !(maxDistance > 0.0f) || !physicschecks::finite(origin) || !physicschecks::finite(direction))
    return std::nullopt;
  const glm::vec3 dir = direction / dirLen;
  const RayResult r = impl_->castRay(origin, dir, std::min(maxDistance, 1e5f), layerMask, includeTriggers, nullptr);
  if (!r.record) return std::nullopt;
  RaycastHit hit;
  hit.distance = r.distance;
  hit.point = origin + dir * r.distance;
  hit.normal = glm::normalize(r.normal);
  hit.handle = r.record->handle();
  hit.collider = r.record->desc.owner;
  return hit;
}

bool PhysicsWorld::checkSphere(glm::vec3 center, float radius, std::uint32_t layerMask, bool includeTriggers) const {
  physicschecks::sphereQuery(center, radius, "sphere check");
  bool any = false;
  impl_->sphereQuery(center, radius, layerMask, includeTriggers, [&any](Record&) { any = true; });
  return any;
}

void PhysicsWorld::overlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask, bool includeTriggers,
                                 std::vector<ColliderHandle>& out) const {
  physicschecks::sphereQuery(center, radius, "sphere overlap");
  out.clear();
  std::vector<Record*>& found = impl_->candidates;
  found.clear();
  impl_->sphereQuery(center, radius, layerMask, includeTriggers, [&found](Record& r) { found.push_back(&r); });
  std::sort(found.begin(), found.end(), [](const Record* a, const Record* b) { return a->index < b->index; });
  for (const Record* r : found) out.push_back(r->handle());
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->liveCount; }

// --- in an engine ---

void PhysicsWorld::attach(Engine& engine) { engine_ = &engine; }

void PhysicsWorld::addComponent(Collider& c) { components_.add(c); }

void PhysicsWorld::removeComponent(Collider& c) { components_.remove(c); }

void PhysicsWorld::fixedStep(Engine& engine) {
  engine_ = &engine;
  // Colliders follow their transforms; the transform's version tells which moved.
  components_.forEach([&](Collider& c) {
    try {
      c.sync();
    } catch (const std::exception& e) {
      engine.log().error(c.type().name() + " on '" + c.gameObject().path() + "': " + e.what());
    }
  });
  stepFixed(engine.time().fixedDeltaTime);
  for (ColliderHandle h : impl_->moved) {
    Collider* c = owner(h);
    if (!c) continue;
    const Pose p = pose(h);
    c->transform().setPositionAndRotation(p.position, p.rotation);
    c->markPoseSynced();
  }
  deliverTriggerEvents();
}

void PhysicsWorld::deliverTriggerEvents() {
  // Without an engine the events wait for takeTriggerEvents(); inside a delivery the running
  // loop picks up whatever the callbacks cause.
  if (!engine_ || deliveryDepth_ > 0) return;
  ++deliveryDepth_;
  std::vector<TriggerEvent>& batch = impl_->delivering;
  for (int round = 0; round < 16 && !impl_->events.empty(); ++round) {
    batch.swap(impl_->events);
    impl_->events.clear();
    for (const TriggerEvent& e : batch) {
      // Both sides must still be the colliders the event names.
      if (!contains(e.a) || !contains(e.b) || owner(e.a) != e.colliderA || owner(e.b) != e.colliderB || !e.colliderA ||
          !e.colliderB)
        continue;
      Collider& a = *e.colliderA;
      Collider& b = *e.colliderB;
      auto tell = [&](Collider& self, Collider& other) {
        // A hook may destroy either side at once; nothing is handed a collider that is gone.
        const Ref<Collider> selfLife(&self), otherLife(&other);
        const char* hook = e.phase == TriggerPhase::Enter  ? "onTriggerEnter"
                           : e.phase == TriggerPhase::Stay ? "onTriggerStay"
                                                           : "onTriggerExit";
        auto call = [&](Behaviour& bh) {
          if (!otherLife) return;
          switch (e.phase) {
            case TriggerPhase::Enter:
              bh.onTriggerEnter(other);
              break;
            case TriggerPhase::Stay:
              bh.onTriggerStay(other);
              break;
            case TriggerPhase::Exit:
              bh.onTriggerExit(other);
              break;
          }
        };
        notify(self.gameObject(), hook, call);
        if (!selfLife) return;
        // The body's (or character's) object hears about its child colliders too.
        if (GameObject* body = self.bodyAncestor()) notify(*body, hook, call);
      };
      tell(a, b);
      if (contains(e.a) && contains(e.b)) tell(b, a);
    }
    batch.clear();
  }
  --deliveryDepth_;
}

void PhysicsWorld::notifyEach(GameObject& object, const char* hook, void (*call)(Behaviour&, void*), void* ctx) {
  if (!object.activeInHierarchy() || !object.alive()) return;
  // Hooks may add components or deliver more events; each nesting level walks its own snapshot.
  const std::size_t depth = notifyDepth_++;
  while (scratch_.size() <= depth) scratch_.emplace_back();
  auto& list = scratch_[depth];
  list.clear();
  for (const auto& c : object.components())
    if (c && c->isBehaviour() && c->alive()) list.emplace_back(static_cast<Behaviour*>(c.get()));
  // A hook may destroy its object, or others, at once: only what is still alive is touched.
  const Ref<GameObject> objectLife(&object);
  for (const Ref<Behaviour>& life : list) {
    Behaviour* b = life.get();
    if (!b) continue;
    const TypeInfo& type = b->type();  // owned by the registry, outlives the behaviour
    try {
      call(*b, ctx);
    } catch (const std::exception& e) {
      if (engine_)
        engine_->log().error("Exception in " + type.name() + "." + hook + " on '" +
                             (!objectLife ? std::string("a destroyed object") : object.path()) + "': " + e.what());
    }
  }
  list.clear();
  --notifyDepth_;
}

std::vector<Collider*> PhysicsWorld::overlapSphereColliders(glm::vec3 center, float radius, std::uint32_t layerMask,
                                                            bool includeTriggers) const {
  std::vector<ColliderHandle> handles;
  overlapSphere(center, radius, layerMask, includeTriggers, handles);
  std::vector<Collider*> out;
  for (ColliderHandle h : handles)
    if (Collider* c = owner(h)) out.push_back(c);
  return out;
}

}  // namespace prowl
