// Character controller component over the physics world's character capsule.
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

namespace {

// Compares just the six shape values. Pose, layer, group, owner and enabled state are left out, so
// a difference in those alone does not make syncShape resend the description.
bool sameCharacter(const CharacterDesc& a, const CharacterDesc& b) {
  return a.radius == b.radius && a.height == b.height && a.center == b.center && a.slopeLimit == b.slopeLimit &&
         a.stepOffset == b.stepOffset && a.skinWidth == b.skinWidth;
}

void requireNonNegative(float v, const char* what) {
  // The negated test also catches NaN, which a plain v < 0 would let through.
  if (!(v >= 0)) throw std::invalid_argument(std::string("CharacterController ") + what + " must not be negative");
}

}  // namespace

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
  t.name("CharacterController");
  t.base<Collider>();
  t.field("height", &CharacterController::height_);
  t.field("radius", &CharacterController::radius_);
  t.field("center", &CharacterController::center_);
  t.field("slopeLimit", &CharacterController::slopeLimit_);
  t.field("stepOffset", &CharacterController::stepOffset_);
  t.field("skinWidth", &CharacterController::skinWidth_);
  t.property("velocity", &CharacterController::velocity);
  t.property("isGrounded", &CharacterController::isGrounded);
  t.op("move", [](CharacterController& self, glm::vec3 d) { return int(self.move(d)); });
  t.check([](CharacterController& self, const ReadContext& where) {
    if (!(self.radius_.value > 0.0f)) where.at("radius").fail("a radius greater than 0");
    if (self.height_.value < 2.0f * self.radius_.value)
      where.at("height").fail("a height of at least twice the radius");
    // One capsule per object: a second one would move the same transform on its own.
    for (const auto& c : self.gameObject().components()) {
      // Stopping at this controller means only an earlier one counts: of two on an object, the
      // first passes and the second reports the failure.
      if (c.get() == &self) break;
      if (dynamic_cast<const CharacterController*>(c.get()))
        where.fail("no other CharacterController on the object (it has one already)");
    }
  });
}

CharacterDesc CharacterController::desc() const {
  CharacterDesc d;
  d.radius = radius_;
  d.height = height_;
  d.center = center_;
  // The field is bound directly in describe, so a value can arrive without passing through
  // setSlopeLimit; clamping again here keeps the description within range.
  d.slopeLimit = std::clamp(slopeLimit_, 0.0f, 180.0f);
  d.stepOffset = stepOffset_;
  d.skinWidth = skinWidth_;
  return d;
}

ColliderHandle CharacterController::create(PhysicsWorld& world) {
  // applied_ remembers the description handed to the world, and syncShape later compares against
  // it to find shape edits.
  applied_ = desc();
  applied_.pose = worldPose();
  applied_.layer = std::uint32_t(gameObject().layer());
  applied_.group = group();
  applied_.owner = this;
  // Room for the most hits one move reports, so moving never allocates.
  hits_.reserve(kMaxMoveHits);
  hitLives_.reserve(kMaxMoveHits);
  return world.addCharacter(applied_);
}

void CharacterController::syncShape() {
  const CharacterDesc shape = desc();
  // Every move comes through here, so an unchanged shape must cost no more than this comparison.
  if (sameCharacter(shape, applied_)) return;
  CharacterDesc d = applied_;
  d.radius = shape.radius;
  d.height = shape.height;
  d.center = shape.center;
  d.slopeLimit = shape.slopeLimit;
  d.stepOffset = shape.stepOffset;
  d.skinWidth = shape.skinWidth;
  // Pose, layer and enabled state are read back from the world because applied_ may hold older
  // values; resending those would undo later changes.
  d.pose = physics()->pose(handle());
  d.layer = physics()->layer(handle());
  d.group = group_;
  d.enabled = physics()->enabled(handle());
  try {
    physics()->setCharacter(handle(), d);
  } catch (const std::exception& e) {
    engine().log().error("CharacterController on " + gameObject().path() + ": " + e.what());
  }
  // Stored even when the world refused the shape. Otherwise the comparison above would keep
  // failing, and the same error would be logged again on each move.
  applied_ = d;
}

// Clears the results of the last move, so a controller that is switched off does not go on
// reporting old speed or ground contact.
void CharacterController::onDisable() {
  Collider::onDisable();
  velocity_ = glm::vec3(0.0f);
  grounded_ = false;
  flags_ = 0;
}

std::uint8_t CharacterController::move(glm::vec3 displacement) {
  PhysicsWorld* world = physics();
  if (!world || !handle() || !world->contains(handle()) || !isActiveAndEnabled()) {
    // A switched-off controller moves nothing, as the game expects while a navigation agent
    // has taken over the object.
    return 0;
  }
  // Take up teleports and shape edits made since the last move.
  const Pose pose = worldPose();
  // Rotation is not compared, so turning the object does not by itself reposition the capsule.
  // This runs before syncShape, which reads the pose back from the world and would otherwise carry
  // the old one along.
  if (world->pose(handle()).position != pose.position || world->pose(handle()).scale != pose.scale)
    world->setPose(handle(), pose);
  syncShape();
  const CharacterMove& m = world->moveCharacter(handle(), displacement, engine().time().deltaTime);
  transform().setPosition(m.position);
  markPoseSynced();
  velocity_ = m.velocity;
  grounded_ = m.isGrounded;
  flags_ = m.flags;
  // A local copy, because a hook below may move this controller again and overwrite flags_, or
  // destroy it altogether.
  const std::uint8_t flags = flags_;
  if (m.hits.empty()) return flags;
  // Copied out first, since a hook may move this controller again; a nested move gets its own list.
  std::vector<ControllerColliderHit> nested;
  std::vector<Ref<Collider>> nestedLives;
  // The outer call uses the member lists with their reserved room. A nested call must not, since
  // clearing them would pull the entries from under the loop that is still delivering.
  std::vector<ControllerColliderHit>& hits = delivering_ ? nested : hits_;
  std::vector<Ref<Collider>>& lives = delivering_ ? nestedLives : hitLives_;
  hits.clear();
  lives.clear();
  for (const ControllerHit& h : m.hits) {
    // Hits without a collider are skipped in both lists at once, which keeps lives[i] matched to
    // hits[i].
    if (!h.collider) continue;
    hits.push_back(ControllerColliderHit{this, h.collider, h.point, h.normal, h.moveDirection, h.moveLength});
    lives.emplace_back(h.collider);
  }
  // Only the call that raised the flag lowers it. If a nested move lowered it, the next move from
  // a hook would reuse hits_ during the outer delivery.
  const bool outer = !delivering_;
  delivering_ = true;
  // A hook may destroy this controller or what it hit at once: the lifetimes say what is left.
  const Ref<CharacterController> self(this);
  // Each behaviour hears every hit in order.
  world->notify(gameObject(), "onControllerColliderHit", [&hits, &lives, &self](Behaviour& b) {
    // self is tested before hits.size() on each pass, as hits may be a member that goes away with
    // the controller.
    for (std::size_t i = 0; self && i < hits.size(); ++i)
      if (lives[i]) b.onControllerColliderHit(hits[i]);
  });
  // Once the controller is gone, delivering_ must not be touched; the local flags are still valid
  // to return.
  if (!self) return flags;
  if (outer) delivering_ = false;
  return flags;
}

void CharacterController::setHeight(float height) {
  requireNonNegative(height, "height");
  height_ = height;
  shapeChanged();
}

void CharacterController::setRadius(float radius) {
  requireNonNegative(radius, "radius");
  radius_ = radius;
  shapeChanged();
}

void CharacterController::setCenter(glm::vec3 center) {
  center_ = center;
  shapeChanged();
}

void CharacterController::setSlopeLimit(float degrees) {
  // The mover caps the angle at 90 degrees, so limits from 90 to 180 all behave alike.
  slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f);
  shapeChanged();
}

void CharacterController::setStepOffset(float offset) {
  requireNonNegative(offset, "step offset");
  stepOffset_ = offset;
  shapeChanged();
}

void CharacterController::setSkinWidth(float width) {
  requireNonNegative(width, "skin width");
  skinWidth_ = width;
  shapeChanged();
}

void CharacterController::collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  // Half the length between the cap centres: height 2.0 and radius 0.5 give 0.5, while height 0.6
  // would give -0.2 and becomes 0, a sphere.
  appendRoundMesh(center_, radius_, std::max(0.0f, 0.5f * height_ - radius_), vertices, indices);
}

}  // namespace prowl
