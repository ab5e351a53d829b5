// A triangle mesh collider for static or kinematic scenery: vertices in the object's local frame
// and three indices per triangle.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace prowl {

class MeshCollider : public Collider {
 public:
  static void describe(TypeBuilder<MeshCollider>& t);

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // Bad indices throw std::invalid_argument.
  void setMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles);

  void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  ShapeDesc shapeDesc() const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh() const;

  std::vector<glm::vec3> vertices_;
  std::vector<int> triangles_;
  mutable std::shared_ptr<const TriangleMesh> mesh_;
  mutable std::size_t builtVertices_ = 0, builtTriangles_ = 0;
};

}  // namespace prowl
