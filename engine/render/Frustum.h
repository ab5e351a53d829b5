// The six planes of a view-projection matrix, for culling bounding spheres.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace prowl {

struct Frustum {
  std::array<glm::vec4, 6> planes{};

  static Frustum of(const glm::mat4& viewProj);
  // False when the sphere lies wholly outside.
  bool contains(glm::vec3 centre, float radius) const;
};

}  // namespace prowl
