// Frustum planes from the rows of the clip matrix.
#include "engine/render/Frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace prowl {

// Adds and subtracts the clip matrix's rows, reached as columns after the transpose, to get planes
// facing inward. Unit normals make each plane's value a true distance, which contains compares
// with the radius.
Frustum Frustum::of(const glm::mat4& viewProj) {
  const glm::mat4 m = glm::transpose(viewProj);
  Frustum f;
  f.planes = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (auto& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

bool Frustum::contains(glm::vec3 centre, float radius) const {
  for (const auto& p : planes) {
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace prowl
