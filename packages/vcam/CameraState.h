// What a camera shows: where it is, where it looks and how wide. Virtual cameras produce one, the
// brain blends two of them and hands the result to the main camera.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace prowl {

struct CameraState {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;

  // t in [0, 1]: position and field of view linearly, rotation along the shorter arc.
  static CameraState lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace prowl
