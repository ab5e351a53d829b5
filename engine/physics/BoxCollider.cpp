// Box collider component.
#include "engine/physics/BoxCollider.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Holds a box as size and center, reports changes through shapeChanged, and turns the box into 12
// world-space triangles for callers such as the navigation mesh build.
void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.name("BoxCollider");
  t.base<Collider>();
  t.field("size", &BoxCollider::size_);
  t.field("center", &BoxCollider::center_);
}

void BoxCollider::setSize(glm::vec3 size) {
  // Written as a negation so that NaN is refused too; zero is allowed and gives a flat box.
  if (!(size.x >= 0 && size.y >= 0 && size.z >= 0))
    throw std::invalid_argument("BoxCollider size must not be negative");
  size_ = size;
  shapeChanged();
}

void BoxCollider::setCenter(glm::vec3 center) {
  center_ = center;
  shapeChanged();
}

void BoxCollider::collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  const glm::mat4 m = transform().localToWorldMatrix();
  const glm::vec3 half = 0.5f * size_.value;
  // Entries already in the lists are kept, so this box's indices start after them.
  const int base = int(vertices.size());
  for (int i = 0; i < 8; ++i) {
    // With size 1, corner 5 (binary 101) is (0.5, -0.5, 0.5) before the center is added.
    const glm::vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    vertices.push_back(glm::vec3(m * glm::vec4(center_ + corner, 1.0f)));
  }
  // Corner i has x from bit 0, y from bit 1, z from bit 2; two outward triangles per face.
  static const int kFaces[36] = {1, 3, 7, 1, 7, 5, 0, 4, 6, 0, 6, 2, 2, 6, 7, 2, 7, 3,
                                 0, 1, 5, 0, 5, 4, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
  for (int i : kFaces) indices.push_back(base + i);
}

}  // namespace prowl
