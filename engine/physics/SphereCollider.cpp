// Sphere collider component.
#include "engine/physics/SphereCollider.h"

#include <stdexcept>

#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Exposes radius and center as named fields and calls shapeChanged() after a setter has stored its
// value, so a shape read from then on has the new one.
void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.name("SphereCollider");
  t.base<Collider>();
  t.field("radius", &SphereCollider::radius_);
  t.field("center", &SphereCollider::center_);
}

void SphereCollider::setRadius(float radius) {
  // Written as a negated test so that NaN is refused as well; 0 passes.
  if (!(radius >= 0)) throw std::invalid_argument("SphereCollider radius must not be negative");
  radius_ = radius;
  shapeChanged();
}

void SphereCollider::setCenter(glm::vec3 center) {
  center_ = center;
  shapeChanged();
}

void SphereCollider::collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  appendRoundMesh(center_, radius_, 0.0f, vertices, indices);
}

}  // namespace prowl
