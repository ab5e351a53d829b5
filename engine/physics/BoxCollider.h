// A box collider: size and center in the object's local frame.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/NonNegative.h"

namespace prowl {

class BoxCollider : public Collider {
 public:
  static void describe(TypeBuilder<BoxCollider>& t);

  glm::vec3 size() const { return size_; }
  // Negative sizes throw std::invalid_argument.
  void setSize(glm::vec3 size);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);

  void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  ShapeDesc shapeDesc() const override { return ShapeDesc::box(size_, center_); }

 private:
  NonNegative<glm::vec3> size_{glm::vec3(1.0f)};
  glm::vec3 center_{0.0f};
};

}  // namespace prowl
