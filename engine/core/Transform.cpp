// Transform hierarchy and world values.
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Keeps position, rotation and scale relative to the parent and works out world values by walking
// up the parent chain at each call; no world value is cached. World setters convert their argument
// into the parent's space and end in the local setters, which raise version_ so that worldVersion
// shows the change. setParent relinks the hierarchy and then lets the World update roots, scene
// and active state. The properties registered here go through the same getters and setters, and
// those without a setter are read-only.
void Transform::describe(TypeBuilder<Transform>& t) {
  t.name("Transform");
  t.property("localPosition", &Transform::localPosition, &Transform::setLocalPosition);
  t.property("localRotation", &Transform::localRotation, &Transform::setLocalRotation);
  t.property("localScale", &Transform::localScale, &Transform::setLocalScale);
  t.property("position", &Transform::position, &Transform::setPosition);
  t.property("rotation", &Transform::rotation, &Transform::setRotation);
  t.property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles);
  t.property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles);
  t.property("forward", &Transform::forward);
  t.property("childCount", [](const Transform& self) { return static_cast<int>(self.childCount()); });
}

void Transform::setLocalPosition(glm::vec3 p) {
  localPosition_ = p;
  ++version_;
}
void Transform::setLocalRotation(glm::quat q) {
  // Normalized on entry, so that repeated rotate calls don't build up length error and the matrix
  // stays free of stray scale.
  localRotation_ = glm::normalize(q);
  ++version_;
}
void Transform::setLocalScale(glm::vec3 s) {
  localScale_ = s;
  ++version_;
}

glm::mat4 Transform::localToWorldMatrix() const {
  // Scale applies first, then rotation, then translation: with position (1,0,0), no rotation and
  // scale 2, the local point (1,0,0) lands on (3,0,0).
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

glm::quat Transform::rotation() const {
  // Combines rotations only, so scale anywhere in the chain has no influence on it; normalizing
  // removes the rounding of the product.
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// A plain product per axis that ignores rotations between the levels. Under a rotated child of an
// unevenly scaled parent it is an approximation of what the matrix does.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(glm::vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

// Undoes the parent's rotation first, so that parent times local gives q again: a parent yawed 90
// degrees and a target yaw of 120 leave a local yaw of 30.
void Transform::setRotation(glm::quat q) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

void Transform::setPositionAndRotation(glm::vec3 p, glm::quat q) {
  // Position depends on the parent alone, not on this object's rotation, so neither call disturbs
  // the other.
  setPosition(p);
  setRotation(q);
}

glm::vec3 Transform::eulerAngles() const { return rotation::toEuler(rotation()); }
glm::vec3 Transform::localEulerAngles() const { return rotation::toEuler(localRotation_); }
void Transform::setEulerAngles(glm::vec3 d) { setRotation(rotation::fromEuler(d)); }
void Transform::setLocalEulerAngles(glm::vec3 d) { setLocalRotation(rotation::fromEuler(d)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(glm::vec3 p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1)); }
// Rotation only: unlike transformPoint it applies neither position nor scale, so the length of d
// is kept.
glm::vec3 Transform::transformDirection(glm::vec3 d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformPoint(glm::vec3 p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::inverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(glm::vec3 d) { setPosition(position() + d); }
// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::rotate(glm::vec3 e) { setLocalRotation(localRotation_ * rotation::fromEuler(e)); }

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
  setRotation(rotation::lookRotation(target - position(), worldUp));
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // Keeps the order of the remaining siblings. Neither version_ nor the World hears of the change
  // here; that is left to the caller.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->isChildOf(*this))) return;  // would make a cycle
  // World values are taken while the old parent is still linked, since they are derived from the
  // chain.
  const glm::vec3 p = position();
  const glm::quat r = rotation();
  const glm::vec3 s = lossyScale();
  const bool wasRoot = parent_ == nullptr;
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setPosition(p);
    setRotation(r);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
    // Divides out the new parent's scale: a world scale of 6 under a parent scale of 2 becomes 3
    // locally. On an axis where the parent's scale is 0 the world value is used as it is.
    setLocalScale(glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z));
  }
  // Raised even when the local values stay untouched, because a new parent alone changes the world
  // values.
  ++version_;
  world().reparented(gameObject(), wasRoot);
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "A//B" equals "A/B" and an empty path yields this transform,
    // which World::find relies on for a bare root name.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (auto* c : cur->children_)
      if (c->gameObject().name() == part && c->alive()) {
        // The first living child of that name is taken for good: with two children "A", "A/B" is
        // not looked up under the second one.
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::isChildOf(const Transform& other) const {
  // Starts at this transform, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

std::size_t Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

uint64_t Transform::worldVersion() const {
  uint64_t v = 0;
  // With an unchanged chain, one setter call anywhere in it raises the sum: versions 3 and 5 give
  // 8, and 9 after the parent moves.
  for (const Transform* t = this; t; t = t->parent_) v += t->version_;
  return v;
}

}  // namespace prowl
