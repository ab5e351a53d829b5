// What one frame is drawn from: the camera's matrices and view frustum, the sun, sky and fog, and
// the sizes of the target and the window. Passes read it; lit programs take its lighting uniforms.
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>

#include "engine/render/Frustum.h"
#include "engine/render/Renderer.h"

namespace prowl {

class GlProgram;

struct RenderView {
  RenderCamera camera;
  RenderEnvironment environment;
  glm::mat4 view{1}, projection{1}, viewProj{1};
  Frustum frustum;
  // The sun's shadow map: its view-projection, a texel in map units, and 0 when there is none.
  glm::mat4 lightViewProj{1};
  Frustum lightFrustum;
  glm::vec2 shadowTexel{0};
  float shadowStrength = 0;
  float time = 0;              // seconds, for moving surfaces
  glm::ivec2 drawable{1, 1};   // target pixels
  glm::vec2 windowSize{1, 1};  // window pixels (widget and pointer units)

  void set(const RenderCamera& camera, const RenderEnvironment& environment, glm::ivec2 drawable, glm::vec2 windowSize);
  // False when the sphere lies wholly outside the view frustum.
  bool visible(glm::vec3 centre, float radius) const;
  std::optional<glm::vec2> worldToScreen(glm::vec3 world) const;
  glm::vec3 toSun() const;
  // The camera, sun, ambient, shadow and fog uniforms of the lit shaders (the shadow map on unit 1).
  void applyLighting(GlProgram& program) const;
};

}  // namespace prowl
