// The physics world's steps: colliders come and go through the store and the Bullet bridge,
// each fixed step runs Bullet, reads the bodies back and updates the triggers; queries and
// character moves go to their own classes. The engine side hands events to behaviours.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderQueries.h"
#include "engine/physics/ColliderStore.h"
#include "engine/physics/PhysicsChecks.h"
#include "engine/physics/TriggerTracker.h"

namespace prowl {

namespace {

// False for a record whose Bullet side was never built, or was reset on removal, so callers test
// it before handing a record to the bridge.
bool hasObject(const ColliderRecord& r) { return r.bullet && r.bullet->object; }

// Up to 16 dynamic bodies, wakeAround compares bounds with each body directly; from 17 on it
// searches the grid.
constexpr std::size_t kFewBodies = 16;

}  // namespace

struct PhysicsWorld::Impl {
  // The store comes first because the other members hold references to it. Members are destroyed
  // in reverse order, so the bridge goes before the store and its records.
  ColliderStore store;
  BulletBridge bridge{store};
  ColliderQueries queries{store, bridge};
  TriggerTracker triggers{store, queries};
  CharacterMover mover{store, bridge, queries};
  float accumulator = 0.0f;
  std::vector<ColliderHandle> moved;
  std::vector<ColliderRecord*> found;  // scratch for overlapSphere

  Impl() { found.reserve(256); }
  // Runs while all members still exist, so each record leaves the Bullet scene before the bridge
  // is destroyed.
  ~Impl() {
    store.forEach([this](ColliderRecord& r) { leave(r); });
  }

  // (Re)builds the collider's shape and object, then puts it back where it was.
  void build(ColliderRecord& r) {
    // The old object has to come out before bridge.build replaces it; for a record outside the
    // scene this does nothing. If the build throws, the record simply stays out of the scene.
    leave(r);
    ++r.revision;
    bridge.build(r);
    enter(r);
  }

  // Puts a built, enabled record into both the Bullet scene and the grid. Calling it for a record
  // that is already in, disabled or without an object changes nothing, so build can call it
  // unconditionally.
  void enter(ColliderRecord& r) {
    if (r.inScene || !hasObject(r) || !r.desc.enabled) return;
    bridge.enter(r);
    r.inScene = true;
    // Makes the first step read a new body back even if Bullet already reports it as inactive.
    r.wasActive = true;
    // The order matters: the grid files the record by these bounds, and wakeAround needs both the
    // bounds and the inScene flag set above.
    bridge.readBounds(r);
    store.grid().insert(r);
    wakeAround(r);
  }

  void leave(ColliderRecord& r) {
    if (!r.inScene) return;
    // Has to run while inScene is still true, since wakeAround ignores records outside the scene.
    // The bounds still show where the collider was, so bodies resting on it wake up.
    wakeAround(r);
    store.grid().remove(r);
    bridge.leave(r);
    r.inScene = false;
  }

  // Bodies resting on something that moves or vanishes must not stay asleep in mid-air.
  // A scene load without bodies, or with a few, need not search the grid for each collider.
  void wakeAround(ColliderRecord& r) {
    const std::vector<ColliderRecord*>& bodies = bridge.dynamicBodies();
    // Only a solid, non-dynamic collider in the scene wakes its neighbours; dynamic bodies,
    // characters and triggers do not.
    if (bodies.empty() || !r.inScene || !r.solid() || r.dynamic() || r.isCharacter) return;
    // The margin of 0.05 on each side catches bodies that rest against the collider without their
    // bounds quite overlapping it.
    const glm::vec3 lo = r.aabbLo - glm::vec3(0.05f), hi = r.aabbHi + glm::vec3(0.05f);
    if (bodies.size() > kFewBodies) {
      store.query(lo, hi, [this](ColliderRecord& other) {
        if (other.dynamic()) bridge.wake(other);
      });
      return;
    }
    for (ColliderRecord* body : bodies)
      if (QueryGrid::overlaps(*body, lo, hi)) bridge.wake(*body);
  }

  // Moves the existing Bullet object to the pose in the record without rebuilding it. A disabled
  // collider's object is moved too, but its bounds and grid cells wait until it enters the scene.
  void place(ColliderRecord& r) {
    if (!hasObject(r)) return;
    ++r.revision;
    // Called twice: here with the old bounds, to wake what rested on the collider, and after
    // readBounds with the new ones, to wake what it has moved into.
    wakeAround(r);
    bridge.place(r);
    if (!r.inScene) return;
    bridge.readBounds(r);
    store.grid().update(r);
    wakeAround(r);
  }

  void stepFixed(float dt) {
    // Triggers are updated last because they should see the bounds that readBodiesBack has just
    // refreshed, not those from before the step.
    bridge.step(dt);
    readBodiesBack();
    triggers.update();
  }

  // Bodies that moved: new frames and bounds, and the dynamic ones' poses for their transforms.
  void readBodiesBack() {
    // The list describes one fixed step only. When step() runs several, it ends up holding the
    // bodies of the last one.
    moved.clear();
    store.forEach([this](ColliderRecord& r) {
      if (!r.inScene || !r.body) return;
      // A body that fell asleep in this step still reports the step that put it to rest.
      const bool active = bridge.active(r);
      // A body is skipped only if it was inactive after the previous step as well. One that falls
      // asleep now has active false and wasActive true, so its final pose is still read once.
      if (!active && !r.wasActive) return;
      r.wasActive = active;
      ++r.revision;
      bridge.readFrame(r);
      bridge.readBounds(r);
      store.grid().update(r);
      // Other bodies get fresh frames and bounds, but their poses are not copied back into the
      // description and they are not listed as moved.
      if (!r.dynamic()) return;
      const Pose p = bridge.bodyPose(r);
      r.desc.pose.position = p.position;
      r.desc.pose.rotation = p.rotation;
      moved.push_back(r.handle());
    });
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderHandle PhysicsWorld::addCollider(const ColliderDesc& desc) {
  physicschecks::shape(desc.shape);
  physicschecks::pose(desc.pose);
  physicschecks::layer(desc.layer);
  ColliderRecord& r = impl_->store.allocate();
  r.desc = desc;
  // The record is already allocated when the build can throw, so it is released again before the
  // exception goes on to the caller.
  try {
    impl_->build(r);
  } catch (...) {
    removeCollider(r.handle());
    throw;
  }
  return r.handle();
}

void PhysicsWorld::removeCollider(ColliderHandle h) {
  // A stale handle is ignored here, so removing the same collider twice is harmless.
  if (!contains(h)) return;
  ColliderRecord& r = impl_->store.get(h);
  // Exits are queued while the record is still valid, then the object leaves the scene, and only
  // then is the Bullet side freed. The slot is released last, since each step before it uses the
  // record.
  impl_->triggers.exitAll(r);
  impl_->leave(r);
  r.bullet.reset();
  impl_->store.release(r);
}

bool PhysicsWorld::contains(ColliderHandle h) const { return impl_->store.contains(h); }

void PhysicsWorld::setEnabled(ColliderHandle h, bool enabled) {
  ColliderRecord& r = impl_->store.get(h);
  if (r.desc.enabled == enabled) return;
  r.desc.enabled = enabled;
  if (enabled) {
    // Brings the object to the current pose first, as enter does not place it; the record is still
    // outside the scene, so place stops before touching the grid.
    impl_->place(r);
    impl_->enter(r);
  } else {
    // Queues the exit events before the collider leaves the scene. The character state is cleared
    // as well, so a disabled character does not keep reporting its last velocity or ground
    // contact.
    impl_->triggers.exitAll(r);
    impl_->leave(r);
    r.grounded = false;
    r.velocity = glm::vec3(0.0f);
  }
}

bool PhysicsWorld::enabled(ColliderHandle h) const { return impl_->store.get(h).desc.enabled; }

void PhysicsWorld::setTrigger(ColliderHandle h, bool isTrigger) {
  ColliderRecord& r = impl_->store.get(h);
  // Characters keep their flag: the call is ignored for them, without an error.
  if (r.desc.isTrigger == isTrigger || r.isCharacter) return;
  r.desc.isTrigger = isTrigger;
  impl_->build(r);
}

void PhysicsWorld::setTriggerMask(ColliderHandle h, std::uint32_t layerMask) {
  impl_->store.get(h).desc.triggerMask = layerMask;
}

bool PhysicsWorld::isTrigger(ColliderHandle h) const { return impl_->store.get(h).desc.isTrigger; }

void PhysicsWorld::setLayer(ColliderHandle h, std::uint32_t layer) {
  physicschecks::layer(layer);
  ColliderRecord& r = impl_->store.get(h);
  r.desc.layer = layer;
  // Characters hold a second copy of layer, group, owner and pose in their CharacterDesc, so each
  // setter writes both.
  r.character.layer = layer;
}

std::uint32_t PhysicsWorld::layer(ColliderHandle h) const { return impl_->store.get(h).desc.layer; }

void PhysicsWorld::setGroup(ColliderHandle h, std::uint64_t group) {
  ColliderRecord& r = impl_->store.get(h);
  if (r.desc.group == group) return;
  r.desc.group = group;
  r.character.group = group;
  // Bullet caches pair decisions, so the object re-enters the broadphase.
  if (r.inScene) {
    impl_->leave(r);
    impl_->enter(r);
  }
}

void PhysicsWorld::setOwner(ColliderHandle h, Collider* owner) {
  ColliderRecord& r = impl_->store.get(h);
  r.desc.owner = owner;
  r.character.owner = owner;
}

Collider* PhysicsWorld::owner(ColliderHandle h) const { return impl_->store.get(h).desc.owner; }

void PhysicsWorld::setShape(ColliderHandle h, const ShapeDesc& shape) {
  ColliderRecord& r = impl_->store.get(h);
  // A character's capsule comes from the radius, height and center in its CharacterDesc; a shape
  // set here would no longer match them.
  if (r.isCharacter) throw std::invalid_argument("physics: a character controller's shape is set with setCharacter");
  physicschecks::shape(shape);
  r.desc.shape = shape;
  impl_->build(r);
}

const ShapeDesc& PhysicsWorld::shape(ColliderHandle h) const { return impl_->store.get(h).desc.shape; }

void PhysicsWorld::setPose(ColliderHandle h, const Pose& pose) {
  ColliderRecord& r = impl_->store.get(h);
  // Collider components may pass their pose on often, so an unchanged one returns before
  // validation and without waking neighbours or raising the revision.
  if (r.desc.pose == pose) return;
  physicschecks::pose(pose);
  // Compared before the pose is overwritten. A new scale rebuilds the shape, while going from (1,
  // 0, 0) to (2, 0, 0) at the same scale only places the existing object.
  const bool rescale = r.desc.pose.scale != pose.scale;
  r.desc.pose = pose;
  r.character.pose = pose;
  if (rescale)
    impl_->build(r);
  else
    impl_->place(r);
}

Pose PhysicsWorld::pose(ColliderHandle h) const { return impl_->store.get(h).desc.pose; }

void PhysicsWorld::setRigidBody(ColliderHandle h, const RigidBodyDesc& body) {
  ColliderRecord& r = impl_->store.get(h);
  physicschecks::rigidBody(body, r.isCharacter, r.desc.shape.type);
  // Replaces any earlier body description; the rebuild then makes a new Bullet object from it.
  r.body = body;
  impl_->build(r);
}

void PhysicsWorld::removeRigidBody(ColliderHandle h) {
  ColliderRecord& r = impl_->store.get(h);
  if (!r.body) return;
  r.body.reset();
  impl_->build(r);
}

bool PhysicsWorld::hasRigidBody(ColliderHandle h) const { return impl_->store.get(h).body.has_value(); }

void PhysicsWorld::addImpulse(ColliderHandle h, glm::vec3 impulse) {
  ColliderRecord& r = impl_->store.get(h);
  // Impulses for colliders without a dynamic body, and impulses that are not finite, are dropped
  // silently, as setVelocity does with its values.
  if (!r.dynamic() || !hasObject(r) || !physicschecks::finite(impulse)) return;
  impl_->bridge.addImpulse(r, impulse);
}

glm::vec3 PhysicsWorld::velocity(ColliderHandle h) const {
  const ColliderRecord& r = impl_->store.get(h);
  // A character's velocity is kept in its record rather than read from Bullet.
  if (r.isCharacter) return r.velocity;
  return impl_->bridge.velocity(r);
}

void PhysicsWorld::setVelocity(ColliderHandle h, glm::vec3 v) {
  ColliderRecord& r = impl_->store.get(h);
  if (!r.dynamic() || !hasObject(r) || !physicschecks::finite(v)) return;
  impl_->bridge.setVelocity(r, v);
}

// The reference points at the live list, which the next fixed step clears and refills; copy it to
// keep it longer.
const std::vector<ColliderHandle>& PhysicsWorld::movedBodies() const { return impl_->moved; }

ColliderHandle PhysicsWorld::addCharacter(const CharacterDesc& desc) {
  physicschecks::character(desc);
  ColliderRecord& r = impl_->store.allocate();
  r.isCharacter = true;
  r.character = desc;
  r.desc.shape = ShapeDesc::capsule(desc.radius, desc.height, desc.center);
  r.desc.pose = desc.pose;
  r.desc.layer = desc.layer;
  r.desc.enabled = desc.enabled;
  r.desc.group = desc.group;
  r.desc.owner = desc.owner;
  // Reserved up front so that collecting up to kMaxMoveHits hits need not allocate during a move.
  r.move.hits.reserve(kMaxMoveHits);
  impl_->build(r);
  return r.handle();
}

void PhysicsWorld::setCharacter(ColliderHandle h, const CharacterDesc& desc) {
  ColliderRecord& r = impl_->store.character(h);
  physicschecks::character(desc);
  // The old flag is kept through the rebuild so that setEnabled sees a real change. If an enabled
  // character gets enabled = false, build puts it back with the old flag, then setEnabled queues
  // its exits, takes it out and clears its motion. Storing the new flag directly would make
  // setEnabled return early and skip the exits.
  const bool wasEnabled = r.desc.enabled;
  r.character = desc;
  r.desc.shape = ShapeDesc::capsule(desc.radius, desc.height, desc.center);
  r.desc.pose = desc.pose;
  r.desc.layer = desc.layer;
  r.desc.group = desc.group;
  r.desc.owner = desc.owner;
  r.desc.enabled = wasEnabled;
  impl_->build(r);
  setEnabled(h, desc.enabled);
}

bool PhysicsWorld::isCharacter(ColliderHandle h) const { return impl_->store.get(h).isCharacter; }

const CharacterMove& PhysicsWorld::moveCharacter(ColliderHandle h, glm::vec3 displacement, float dt) {
  ColliderRecord& r = impl_->store.character(h);
  // The Bullet object, bounds and grid cells are only refreshed when the mover returns true.
  if (impl_->mover.move(r, displacement, dt)) impl_->place(r);
  return r.move;
}

glm::vec3 PhysicsWorld::characterVelocity(ColliderHandle h) const { return impl_->store.get(h).velocity; }
bool PhysicsWorld::characterGrounded(ColliderHandle h) const { return impl_->store.get(h).grounded; }

int PhysicsWorld::step(float dt) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative times;
  // infinity would keep the loop below running forever.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return 0;
  impl_->accumulator += dt;
  int steps = 0;
  // A small tolerance keeps 0.02 + 0.02 from losing a step to rounding.
  while (impl_->accumulator >= kFixedStep - 1e-6f) {
    // The remainder carries over to the next call: step(0.05) runs two steps of 0.02 and leaves
    // about 0.01.
    impl_->accumulator -= kFixedStep;
    impl_->stepFixed(kFixedStep);
    ++steps;
  }
  return steps;
}

void PhysicsWorld::stepFixed(float dt) {
  // Leaves the accumulator alone, so time saved up by step() is neither used nor added to.
  if (dt > 0.0f && std::isfinite(dt)) impl_->stepFixed(dt);
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->bridge.gravity(); }

void PhysicsWorld::setGravity(glm::vec3 g) { impl_->bridge.setGravity(g); }

std::vector<TriggerEvent> PhysicsWorld::takeTriggerEvents() {
  std::vector<TriggerEvent> out;
  // Swapping empties the queue and hands over its contents without copying the events.
  out.swap(impl_->triggers.events());
  return out;
}

const std::vector<TriggerEvent>& PhysicsWorld::pendingTriggerEvents() const { return impl_->triggers.events(); }

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool includeTriggers) const {
  const float dirLen = glm::length(direction);
  // The negated tests also reject NaN, and a direction too short to normalise gives no hit.
  if (!(dirLen > 1e-8f) || !(maxDistance > 0.0f) || !physicschecks::finite(origin) || !physicschecks::finite(direction))
    return std::nullopt;
  // With a unit direction the hit distance is in world units, whatever length the caller passed.
  // The range is capped at 100000, so an infinite maxDistance also works.
  const glm::vec3 dir = direction / dirLen;
  const RayResult r =
      impl_->queries.castRay(origin, dir, std::min(maxDistance, 1e5f), layerMask, includeTriggers, nullptr);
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
  impl_->queries.sphere(center, radius, layerMask, includeTriggers, [&any](ColliderRecord&) { any = true; });
  return any;
}

void PhysicsWorld::overlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask, bool includeTriggers,
                                 std::vector<ColliderHandle>& out) const {
  physicschecks::sphereQuery(center, radius, "sphere overlap");
  out.clear();
  // Reuses one scratch list between calls to save allocations; its pointers only matter until the
  // handles are copied out below.
  std::vector<ColliderRecord*>& found = impl_->found;
  found.clear();
  impl_->queries.sphere(center, radius, layerMask, includeTriggers,
                        [&found](ColliderRecord& r) { found.push_back(&r); });
  // The query reports records in an order that depends on the grid, so they are sorted by slot to
  // give callers a stable result.
  std::sort(found.begin(), found.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->index < b->index; });
  for (const ColliderRecord* r : found) out.push_back(r->handle());
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->store.liveCount(); }

// --- in an engine ---

void PhysicsWorld::attach(Engine& engine) { engine_ = &engine; }

void PhysicsWorld::addComponent(Collider& c) { components_.add(c); }

void PhysicsWorld::removeComponent(Collider& c) { components_.remove(c); }

void PhysicsWorld::fixedStep(Engine& engine) {
  engine_ = &engine;
  // Colliders follow their transforms; the transform's version tells which moved.
  components_.forEach([&](Collider& c) {
    // Caught per collider, so one with a bad shape or pose is logged and the others still sync.
    try {
      c.sync();
    } catch (const std::exception& e) {
      engine.log().error(c.type().name() + " on '" + c.gameObject().path() + "': " + e.what());
    }
  });
  // Runs exactly one step with the engine's fixed time, bypassing the accumulator that step()
  // uses.
  stepFixed(engine.time().fixedDeltaTime);
  for (ColliderHandle h : impl_->moved) {
    Collider* c = owner(h);
    // Colliders added through the handle API may have no component, and so no transform to write
    // to.
    if (!c) continue;
    const Pose p = pose(h);
    c->transform().setPositionAndRotation(p.position, p.rotation);
    // Comes after the transform is written, because that write itself counts as a change of the
    // transform.
    c->markPoseSynced();
  }
  deliverTriggerEvents();
}

void PhysicsWorld::deliverTriggerEvents() {
  // Without an engine the events wait for takeTriggerEvents(); inside a delivery the running
  // loop picks up whatever the callbacks cause.
  if (!engine_ || deliveryDepth_ > 0) return;
  ++deliveryDepth_;
  std::vector<TriggerEvent>& batch = impl_->triggers.delivering();
  // Callbacks can cause new events, which are handled in the next round. After 16 rounds the rest
  // stay queued for a later delivery, so two hooks that keep triggering each other cannot hang the
  // frame.
  for (int round = 0; round < 16 && !impl_->triggers.events().empty(); ++round) {
    // Callbacks append to the queue while the loop walks the batch, so the two must be separate
    // vectors.
    batch.swap(impl_->triggers.events());
    impl_->triggers.events().clear();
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
          // Checked before each behaviour, since an earlier one may have destroyed the other
          // collider.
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
      // The first side's hooks may have removed either collider, so the handles are checked again
      // before the references are used a second time.
      if (contains(e.a) && contains(e.b)) tell(b, a);
    }
    batch.clear();
  }
  --deliveryDepth_;
}

void PhysicsWorld::notifyEach(GameObject& object, const char* hook, void (*call)(Behaviour&, void*), void* ctx) {
  // Objects that are inactive or being destroyed get no hooks.
  if (!object.activeInHierarchy() || !object.alive()) return;
  // Hooks may add components or deliver more events; each nesting level walks its own snapshot.
  const std::size_t depth = notifyDepth_++;
  while (scratch_.size() <= depth) scratch_.emplace_back();
  // The reference survives nested calls that add levels, because a deque does not move its
  // existing elements when it grows at the end.
  auto& list = scratch_[depth];
  list.clear();
  for (const auto& c : object.components())
    if (c && c->isBehaviour() && c->alive()) list.emplace_back(static_cast<Behaviour*>(c.get()));
  // A hook may destroy its object, or others, at once: only what is still alive is touched.
  const Ref<GameObject> objectLife(&object);
  for (const Ref<Behaviour>& life : list) {
    Behaviour* b = life.get();
    if (!b) continue;
    // Taken before the call, as the behaviour may be gone by the time an exception has to be
    // logged.
    const TypeInfo& type = b->type();  // owned by the registry, outlives the behaviour
    try {
      call(*b, ctx);
    } catch (const std::exception& e) {
      if (engine_)
        engine_->log().error("Exception in " + type.name() + "." + hook + " on '" +
                             (!objectLife ? std::string("a destroyed object") : object.path()) + "': " + e.what());
    }
  }
  // Drops the references but keeps the capacity for the next call at this depth.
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
