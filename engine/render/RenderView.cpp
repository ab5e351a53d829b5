// Frame matrices, frustum planes and lighting uniforms.
#include "engine/render/RenderView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GlProgram.h"

namespace prowl {

void RenderView::set(const RenderCamera& cam, const RenderEnvironment& env, glm::ivec2 target, glm::vec2 window) {
  camera = cam;
  environment = env;
  drawable = target;
  windowSize = window;
  const float aspect = float(drawable.x) / float(std::max(1, drawable.y));
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
  view = glm::inverse(world);
  const float nearClip = std::max(0.001f, camera.nearClip);
  projection = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect, nearClip,
                                     std::max(nearClip * 2, camera.farClip));
  viewProj = projection * view;
  frustum = Frustum::of(viewProj);
}

bool RenderView::visible(glm::vec3 centre, float radius) const { return frustum.contains(centre, radius); }

std::optional<glm::vec2> RenderView::worldToScreen(glm::vec3 world) const {
  const glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
  if (clip.w <= 1e-5f) return std::nullopt;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return glm::vec2((ndc.x * 0.5f + 0.5f) * windowSize.x, (0.5f - ndc.y * 0.5f) * windowSize.y);
}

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
}

}  // namespace prowl
