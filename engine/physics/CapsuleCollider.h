// A capsule collider along the object's local y axis: radius, full height and center.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/NonNegative.h"

namespace prowl {

class CapsuleCollider : public Collider {
 public:
  static void describe(TypeBuilder<CapsuleCollider>& t);

  float radius() const { return radius_; }
  // Negative values throw std::invalid_argument. A height below twice the radius is a sphere.
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  glm::vec3 center() const { return center_; }
  void setCenter(glm::vec3 center);

  void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  ShapeDesc shapeDesc() const override { return ShapeDesc::capsule(radius_, height_, center_); }

 private:
  NonNegative<float> radius_{0.5f};
  NonNegative<float> height_{2.0f};
  glm::vec3 center_{0.0f};
};

}  // namespace prowl
