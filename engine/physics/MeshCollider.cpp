// Mesh collider component.
#include "engine/physics/MeshCollider.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

namespace {

// Keeps vertex and index lists and turns them into a shared, read-only TriangleMesh for the
// physics shape and for triangle collection. checkMesh holds the one rule for indices and returns
// an empty string when they pass; the registered check, setMesh and the build in mesh all use it.
// The built mesh is cached, and setMesh drops it before announcing the change.
std::string checkMesh(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles) {
  if (triangles.size() % 3 != 0)
    return "triangles must hold three indices each, got " + std::to_string(triangles.size()) + " indices";
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || std::size_t(triangles[i]) >= vertices.size())
      return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + " but there are " +
             std::to_string(vertices.size()) + " vertices";
  return {};
}

}  // namespace

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  t.name("MeshCollider");
  t.base<Collider>();
  t.field("vertices", &MeshCollider::vertices_);
  t.field("triangles", &MeshCollider::triangles_);
  t.check([](MeshCollider& self, const ReadContext& where) {
    if (const std::string problem = checkMesh(self.vertices_, self.triangles_); !problem.empty())
      where.at("triangles").fail("three valid vertex indices a triangle (" + problem + ")");
  });
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles) {
  if (const std::string problem = checkMesh(vertices, triangles); !problem.empty())
    throw std::invalid_argument("MeshCollider: " + problem);
  // Assigned only after the check, so a refused mesh leaves the collider as it was.
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  // Must come before shapeChanged: mesh compares only counts, so swapping 8 vertices for 8 others
  // would otherwise keep the old shape.
  mesh_.reset();
  shapeChanged();
}

std::shared_ptr<const TriangleMesh> MeshCollider::mesh() const {
  if (mesh_ && builtVertices_ == vertices_.size() && builtTriangles_ == triangles_.size()) return mesh_;
  // Recorded even if the check below fails, so the empty mesh is cached and the error is logged
  // once, not on each call.
  builtVertices_ = vertices_.size();
  builtTriangles_ = triangles_.size();
  auto m = std::make_shared<TriangleMesh>();
  if (const std::string problem = checkMesh(vertices_, triangles_); !problem.empty()) {
    // Collides with nothing rather than with a broken mesh, and says why.
    engine().log().error("MeshCollider on " + gameObject().path() + ": " + problem);
  } else {
    m->vertices = vertices_;
    m->indices = triangles_;
  }
  mesh_ = std::move(m);
  return mesh_;
}

ShapeDesc MeshCollider::shapeDesc() const { return ShapeDesc::triangles(mesh()); }

void MeshCollider::collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  const auto m = mesh();
  const glm::mat4 world = transform().localToWorldMatrix();
  const int base = int(vertices.size());
  // Vertices go out in world space, and base shifts the indices past those the caller already had.
  for (glm::vec3 v : m->vertices) vertices.push_back(glm::vec3(world * glm::vec4(v, 1.0f)));
  for (int i : m->indices) indices.push_back(base + i);
}

}  // namespace prowl
