// Frame matrices, frustum planes and lighting uniforms.
#include "engine/render/RenderView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

#include "engine/render/GlProgram.h"

namespace prowl {

// Turns a camera, an environment and two sizes into the matrices and frustum that the rest of the
// frame reads. The culling test, the projection to the window and the lighting uniforms all use
// the values of the latest call, so it has to run before them. The light's matrix and shadow
// strength are not touched here; they are filled in separately.
void RenderView::set(const RenderCamera& cam, const RenderEnvironment& env, glm::ivec2 target, glm::vec2 window) {
  camera = cam;
  environment = env;
  drawable = target;
  windowSize = window;
  const float aspect = float(drawable.x) / float(std::max(1, drawable.y));
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
  view = glm::inverse(world);
  // The near plane stays above zero and the far plane at least twice as far, so the projection
  // never divides by zero: 0 and 0 become 0.001 and 0.002.
  const float nearClip = std::max(0.001f, camera.nearClip);
  projection = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect, nearClip,
                                     std::max(nearClip * 2, camera.farClip));
  viewProj = projection * view;
  frustum = Frustum::of(viewProj);
}

bool RenderView::visible(glm::vec3 centre, float radius) const { return frustum.contains(centre, radius); }

std::optional<glm::vec2> RenderView::worldToScreen(glm::vec3 world) const {
  const glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
  // w is the depth in front of the camera; at or behind it the division would blow up or mirror
  // the point.
  if (clip.w <= 1e-5f) return std::nullopt;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // Clip space has y up and the window y down: (0.5, 0.5) in an 800 by 600 window gives (600,
  // 150).
  return glm::vec2((ndc.x * 0.5f + 0.5f) * windowSize.x, (0.5f - ndc.y * 0.5f) * windowSize.y);
}

// The environment stores the way the light travels, hence the minus. Its length must not be zero.
glm::vec3 RenderView::toSun() const { return -glm::normalize(environment.sunDirection); }

void RenderView::applyLighting(GlProgram& p) const {
  p.use();
  p.set("uViewProj", viewProj);
  p.set("uToSun", toSun());
  p.set("uSunColor", environment.sunColor);
  p.set("uSkyAmbient", environment.skyAmbient);
  p.set("uGroundAmbient", environment.groundAmbient);
  p.set("uCameraPos", camera.position);
  p.set("uFogColor", environment.fogColor);
  p.set("uFogRange", glm::vec2(environment.fogStart, environment.fogEnd));
  p.set("uShadowMap", 1);
  p.set("uLightViewProj", lightViewProj);
  p.set("uShadowStrength", shadowStrength);
  static const char* const kPosition[] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
  static const char* const kColor[] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
  static const char* const kRange[] = {"uPointRange[0]", "uPointRange[1]", "uPointRange[2]", "uPointRange[3]"};
  static_assert(std::size(kPosition) == RenderEnvironment::kMaxPointLights);
  // Entries past the count keep whatever an earlier call set.
  const int count = std::clamp(environment.pointLightCount, 0, RenderEnvironment::kMaxPointLights);
  p.set("uPointCount", count);
  for (int i = 0; i < count; ++i) {
    const auto& light = environment.pointLights[std::size_t(i)];
    p.set(kPosition[i], light.position);
    p.set(kColor[i], light.color);
    p.set(kRange[i], light.range);
  }
}

}  // namespace prowl
