// A sphere collider: radius and center in the object's local frame.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/NonNegative.h"

namespace prowl {

class SphereCollider : public Collider {
 public:
  static void describe(TypeBuilder<SphereCollider>& t);

  float radius() const { return radius_; }
  // A negative radius throws std::invalid_argument.
  void setRadius(float radius);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);

  void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  ShapeDesc shapeDesc() const override { return ShapeDesc::sphere(radius_, center_); }

 private:
  NonNegative<float> radius_{0.5f};
  glm::vec3 center_{0.0f};
};

}  // namespace prowl
