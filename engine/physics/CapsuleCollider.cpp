// Capsule collider component.
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.name("CapsuleCollider");
  t.base<Collider>();
  t.field("radius", &CapsuleCollider::radius_);
  t.field("height", &CapsuleCollider::height_);
  t.field("center", &CapsuleCollider::center_);
}

void CapsuleCollider::setRadius(float radius) {
  // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
  // with negative numbers. Throwing comes before the assignment, so the old radius survives a bad
  // call.
  if (!(radius >= 0)) throw std::invalid_argument("CapsuleCollider radius must not be negative");
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  if (!(height >= 0)) throw std::invalid_argument("CapsuleCollider height must not be negative");
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setCenter(glm::vec3 center) {
  center_ = center;
  shapeChanged();
}

void CapsuleCollider::collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  // The fourth argument is half the straight part between the caps. The defaults give 0.5 * 2.0 -
  // 0.5 = 0.5; height 0.8 with radius 0.5 gives -0.1, which is raised to 0.
  appendRoundMesh(center_, radius_, std::max(0.0f, 0.5f * height_ - radius_), vertices, indices);
}

}  // namespace prowl
