// Shadow map fitting and its framebuffer.
#include "engine/render/ShadowPass.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"

namespace prowl {

ShadowPass::ShadowPass()
    : model_(shader::kShadowModelVertex, shader::kShadowFragment),
      terrain_(shader::kShadowTerrainVertex, shader::kShadowFragment) {
  glGenFramebuffers(1, &fbo_);
  resize(1);  // a map of one texel, so the lit shaders always sample a valid texture
}

ShadowPass::~ShadowPass() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

void ShadowPass::resize(int size) {
  if (size == size_) return;
  if (texture_) glDeleteTextures(1, &texture_);
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Sixteen bits resolve millimetres across the light's box, at half the memory of 24.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw std::runtime_error("the shadow map framebuffer is incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowPass::fit(RenderView& view, int size, float radius) const {
  const glm::vec3 toSun = view.toSun();
  // The box sits ahead of the camera on the ground plane, where most of what it sees lies.
  glm::vec3 ahead = view.camera.rotation * glm::vec3(0, 0, 1);
  ahead.y = 0;
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
  glm::vec3 centre = view.camera.position + ahead * (radius * 0.6f);
  const glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const float depth = radius * 4;
  glm::mat4 lightView = glm::lookAtLH(centre + toSun * depth * 0.5f, centre, up);
  // Whole texels only: the map does not shimmer as the camera moves.
  const float texel = 2 * radius / float(size);
  glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
  const glm::vec2 snap(std::round(origin.x / texel) * texel - origin.x,
                       std::round(origin.y / texel) * texel - origin.y);
  lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snap, 0)) * lightView;
  const glm::mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depth);
  view.lightViewProj = lightProj * lightView;
  view.lightFrustum = Frustum::of(view.lightViewProj);
  view.shadowTexel = glm::vec2(1.0f / float(size));
  view.shadowStrength = 1;
}

void ShadowPass::begin(int size) {
  resize(size);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Every shape is closed, so the faces turned to the sun are the nearest it sees: the far ones add
  // nothing to the map but their cost (the software rasteriser keeps every drawn triangle until the
  // frame is done).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
}

void ShadowPass::end() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowPass::bindMap() const {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace prowl
