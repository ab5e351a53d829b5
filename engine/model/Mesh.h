// An indexed triangle mesh with per-vertex normals: what primitives and terrain turn into before
// the window uploads them. Headless, so shapes and their normals can be checked in tests.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace prowl {

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;      // unit length, one per position
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
  // Optional marks over the part's colour (a coat's spots or stripes, its belly): rgb, and the
  // weight of that colour in alpha. Empty, or one per position.
  std::vector<glm::vec4> paint;

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }

  // Appends `other` moved by `transform` (normals by its inverse transpose, renormalised).
  void append(const Mesh& other, const glm::mat4& transform);
  // Axis-aligned bounds of the positions; both zero for an empty mesh.
  void bounds(glm::vec3& min, glm::vec3& max) const;
};

}  // namespace prowl
