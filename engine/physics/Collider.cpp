// Collider components in the physics world: created on enable, switched off on disable (which
// ends their trigger contacts at once), removed on destroy, and kept in step with their transform.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

namespace {

// Mirrors a collider component into a collider record that PhysicsWorld holds behind handle_. The
// first onEnable creates the record from the subclass's shapeDesc and the transform; later ones
// refresh and switch on the same record, and onDestroy gives it up. In between, setters push their
// change at once, while sync compares the transform version, layer, trigger flag and shape with
// the last applied values and sends only what differs. Whoever pushes a value must therefore
// update its applied copy too, or the next sync sends it again.
bool sameShape(const ShapeDesc& a, const ShapeDesc& b) {
  return a.type == b.type && a.size == b.size && a.center == b.center && a.radius == b.radius && a.height == b.height &&
         a.heightfield == b.heightfield && a.mesh == b.mesh;
}

}  // namespace

void Collider::describe(TypeBuilder<Collider>& t) {
  t.name("Collider");
  t.field("isTrigger", &Collider::isTrigger_);
  t.field("triggerLayers", &Collider::triggerLayers_);
  t.property("isStatic", &Collider::isStatic);
  t.check([](Collider& c, const ReadContext& where) {
    if (!c.isStatic()) return;
    const glm::vec3 p = c.transform().position();
    // Names the column by its lower edge. Flooring keeps the columns on either side of zero apart:
    // were a column 4 m wide, x = 3 would give 0 and x = -3 would give -4, where truncation would
    // put both at 0. The clamp bounds the quotient because casting a double beyond the range of
    // long long is undefined.
    const auto corner = [](float v) {
      const double column = limits::kStackedColliderColumn;
      return std::to_string(static_cast<long long>(std::clamp(std::floor(v / column), -1e15, 1e15) * column));
    };
    where.addToLocalTotal("static colliders in one " +
                              std::to_string(static_cast<int>(limits::kStackedColliderColumn)) +
                              " m column (the one from x " + corner(p.x) + ", z " + corner(p.z) + ")",
                          1, limits::kMaxStackedStaticColliders);
  });
}

// Without a live record only the field changes, and create or the next onEnable passes it on.
void Collider::setIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  if (world_ && handle_ && world_->contains(handle_)) {
    world_->setTrigger(handle_, trigger);
    appliedTrigger_ = trigger;
  }
}

// sync does not compare the layer mask, so a change made while the record exists has to be pushed
// here.
void Collider::setTriggerLayers(LayerMask layers) {
  triggerLayers_ = layers;
  if (world_ && handle_ && world_->contains(handle_)) world_->setTriggerMask(handle_, layers.bits);
}

// The nearest body wins: the search starts at this object and climbs, and gives null when it
// passes the root.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
  return nullptr;
}

// Looks at this object alone and not at its parents, unlike attachedRigidbody.
bool Collider::isStatic() const {
  return !isTrigger_ && !gameObject().getComponent<Rigidbody>() && !gameObject().getComponent<CharacterController>();
}

Pose Collider::worldPose() const {
  Pose p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  p.scale = transform().lossyScale();
  return p;
}

// Takes the id of the nearest object, this one included, with a body or controller, so two child
// colliders under body 7 both get 7. With none above, the object's own id keeps it apart from
// other objects.
std::uint64_t Collider::group() const {
  // The parts of one body or character never meet each other.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (o.getComponent<Rigidbody>() || o.getComponent<CharacterController>()) return o.instanceId();
  }
  return gameObject().instanceId();
}

// Appends a capsule in world space, or a sphere when halfSegment is 0: 6 rings of 8 vertices plus
// 2 poles make 50 vertices and 96 triangles. Existing contents stay, since emit returns indices
// counted from the start of the whole vector.
void Collider::appendRoundMesh(glm::vec3 center, float radius, float halfSegment, std::vector<glm::vec3>& vertices,
                               std::vector<int>& indices) const {
  constexpr int kSegments = 8;
  constexpr float kPi = 3.14159265f;
  const glm::mat4 m = transform().localToWorldMatrix();
  auto emit = [&](glm::vec3 local) {
    vertices.push_back(glm::vec3(m * glm::vec4(center + local, 1.0f)));
    return int(vertices.size()) - 1;
  };
  // Rings from the top cap down to the bottom one, then the two poles.
  const float latitudes[] = {kPi / 6, kPi / 3, kPi / 2, kPi / 2, 2 * kPi / 3, 5 * kPi / 6};
  const int top = emit({0.0f, halfSegment + radius, 0.0f});
  int rings[6];
  for (int k = 0; k < 6; ++k) {
    // The first three rings belong to the top cap and the rest to the bottom one. With radius 0.5
    // and halfSegment 0.5, ring 0 lies at y = 0.93 with radius 0.25, while rings 2 and 3 lie at
    // 0.5 and -0.5 with the full radius and span the straight wall. At halfSegment 0 those two
    // coincide and the triangles between them have no area.
    const float y = radius * std::cos(latitudes[k]) + (k < 3 ? halfSegment : -halfSegment);
    const float r = radius * std::sin(latitudes[k]);
    rings[k] = int(vertices.size());
    for (int i = 0; i < kSegments; ++i) {
      const float a = 2 * kPi * float(i) / kSegments;
      emit({r * std::cos(a), y, r * std::sin(a)});
    }
  }
  const int bottom = emit({0.0f, -halfSegment - radius, 0.0f});
  for (int i = 0; i < kSegments; ++i) {
    // Wraps the last segment back to the first, 7 to 0, to close the ring.
    const int j = (i + 1) % kSegments;
    // Wound counter-clockwise seen from outside in local space; the side quads and the bottom fan
    // keep the same facing.
    indices.insert(indices.end(), {top, rings[0] + j, rings[0] + i});
    for (int k = 0; k + 1 < 6; ++k) {
      const int a = rings[k] + i, b = rings[k] + j, c = rings[k + 1] + i, d = rings[k + 1] + j;
      indices.insert(indices.end(), {a, b, c, b, d, c});
    }
    indices.insert(indices.end(), {bottom, rings[5] + i, rings[5] + j});
  }
}

// Relies on group_ as onEnable last stored it. Null means that the group is this object's own,
// whether it carries the body itself or has none above it, or that the group's object is no longer
// among its parents.
GameObject* Collider::bodyAncestor() const {
  if (group_ == gameObject().instanceId()) return nullptr;
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().instanceId() == group_) return &t->gameObject();
  return nullptr;
}

// Marks the current transform as already known to the world, so the next sync does not push the
// pose again.
void Collider::markPoseSynced() { poseVersion_ = transform().worldVersion(); }

ColliderHandle Collider::create(PhysicsWorld& world) {
  ColliderDesc d;
  d.shape = shapeDesc();
  d.pose = worldPose();
  d.layer = std::uint32_t(gameObject().layer());
  d.isTrigger = isTrigger_;
  d.triggerMask = triggerLayers_.bits;
  d.group = group();
  d.owner = this;
  const ColliderHandle h = world.addCollider(d);
  // Recorded only once addCollider has returned, so the first syncShape finds nothing to send.
  applied_ = d.shape;
  return h;
}

void Collider::onEnable() {
  if (!world_) world_ = engine().system<PhysicsWorld>();
  if (!world_) {
    if (!warned_) engine().log().error(type().name() + " on " + gameObject().path() + ": no physics system installed");
    warned_ = true;
    return;
  }
  if (!handle_ || !world_->contains(handle_)) {
    handle_ = create(*world_);
  } else {
    // It may have been moved or reshaped while it was off.
    world_->setPose(handle_, worldPose());
    world_->setLayer(handle_, std::uint32_t(gameObject().layer()));
    world_->setTrigger(handle_, isTrigger_);
    world_->setTriggerMask(handle_, triggerLayers_.bits);
    // Switched on after the updates above, so the collider does not come back with its old pose or
    // layer.
    world_->setEnabled(handle_, true);
  }
  markPoseSynced();
  appliedLayer_ = gameObject().layer();
  appliedTrigger_ = isTrigger_;
  world_->addComponent(*this);
  // The group depends on the bodies around; they may have come or gone while switched off.
  group_ = group();
  world_->setGroup(handle_, group_);
  if (Rigidbody* rb = gameObject().getComponent<Rigidbody>()) rb->colliderAvailable(*this);
}

// Keeps handle_ and the record, which lets the next onEnable reuse them.
void Collider::onDisable() {
  if (!world_ || !handle_ || !world_->contains(handle_)) return;
  world_->setEnabled(handle_, false);
  world_->removeComponent(*this);
  // Trigger contacts end now, while both sides still exist.
  world_->deliverTriggerEvents();
}

void Collider::onDestroy() {
  if (!world_ || !handle_) return;
  // The body is told first, while the handle still refers to a collider in the world.
  if (Rigidbody* rb = gameObject().getComponent<Rigidbody>()) rb->colliderGone(*this);
  world_->removeComponent(*this);
  world_->removeCollider(handle_);
  world_->deliverTriggerEvents();
  handle_ = ColliderHandle{};
}

// Needs only an existing record, not an enabled one, so a reshape while switched off goes through
// as well.
void Collider::shapeChanged() {
  if (world_ && handle_ && world_->contains(handle_)) syncShape();
}

void Collider::syncShape() {
  ShapeDesc d = shapeDesc();
  if (sameShape(d, applied_)) return;
  // applied_ takes the new shape whether or not setShape throws. A rejected shape then compares
  // equal on the next sync, so it is neither retried nor logged again until the description
  // changes.
  try {
    world_->setShape(handle_, d);
    applied_ = std::move(d);
  } catch (const std::exception& e) {
    // Keep the last good shape and say once what is wrong with the new one.
    applied_ = std::move(d);
    engine().log().error(type().name() + " on " + gameObject().path() + ": " + e.what());
  }
}

// Cheap for a collider at rest: an unchanged version skips working out the world pose.
void Collider::sync() {
  if (!world_ || !handle_) return;
  const std::uint64_t version = transform().worldVersion();
  if (version != poseVersion_) {
    world_->setPose(handle_, worldPose());
    poseVersion_ = version;
  }
  const int layer = gameObject().layer();
  if (layer != appliedLayer_) {
    world_->setLayer(handle_, std::uint32_t(layer));
    appliedLayer_ = layer;
  }
  if (isTrigger_ != appliedTrigger_) {
    world_->setTrigger(handle_, isTrigger_);
    appliedTrigger_ = isTrigger_;
  }
  syncShape();
}

}  // namespace prowl
