// Mesh helpers: appending transformed copies and bounds.
#include "engine/model/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace prowl {

// Joins meshes into one indexed triangle list and measures the box around its vertices. Appended
// vertices go after the existing ones, so their indices are shifted by the earlier vertex count.
// Paint stays either empty or one entry per position, whichever side brings it in.
void Mesh::append(const Mesh& other, const glm::mat4& transform) {
  const auto base = static_cast<std::uint32_t>(positions.size());
  // Keeps normals perpendicular to their surface under uneven scaling; the transform must be
  // invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // A mirroring transform turns triangles inside out; flip their winding to keep them facing out.
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
  positions.reserve(positions.size() + other.positions.size());
  normals.reserve(normals.size() + other.normals.size());
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
    normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
  }
  if (!paint.empty() || !other.paint.empty()) {
    // Pads the older vertices with weight zero: 4 unpainted ones get 4 blank entries before the
    // new paint.
    paint.resize(base, glm::vec4(0));
    for (std::size_t i = 0; i < other.positions.size(); ++i)
      paint.push_back(i < other.paint.size() ? other.paint[i] : glm::vec4(0));
  }
  indices.reserve(indices.size() + other.indices.size());
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
    indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
  }
}

void Mesh::bounds(glm::vec3& min, glm::vec3& max) const {
  if (positions.empty()) {
    min = max = glm::vec3(0);
    return;
  }
  // Starting from zero instead would pull the origin into the box.
  min = max = positions.front();
  for (const auto& p : positions) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

}  // namespace prowl
