// Sky drawing.
#include "engine/render/SkyPass.h"

#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"

namespace prowl {

// Draws the sky as one triangle with no vertex buffer. The core profile still needs a bound vertex
// array, so an empty one is made here and lives as long as the pass. draw() sets its own depth,
// blend and cull state.
SkyPass::SkyPass() : program_(shader::kSkyVertex, shader::kSkyFragment) { glGenVertexArrays(1, &emptyVao_); }

SkyPass::~SkyPass() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void SkyPass::draw(const RenderView& view, FrameStats& counting) {
  const RenderEnvironment& env = view.environment;
  // After the opaque geometry, so only the pixels it left are shaded.
  glEnable(GL_DEPTH_TEST);
  // A fragment at depth 1 passes against a buffer cleared to 1, where GL_LESS would reject it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // whatever winding the models left
  program_.use();
  program_.set("uInvViewProj", glm::inverse(view.viewProj));
  program_.set("uCameraPos", view.camera.position);
  program_.set("uTop", env.skyTop);
  program_.set("uHorizon", env.skyHorizon);
  program_.set("uGround", Color{env.skyHorizon.r * 0.8f, env.skyHorizon.g * 0.8f, env.skyHorizon.b * 0.78f, 1});
  program_.set("uToSun", view.toSun());
  program_.set("uSunColor", env.sunColor);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // glClear obeys the depth mask, so leaving it off would make a later depth clear do nothing.
  glDepthMask(GL_TRUE);
  ++counting.drawCalls;
}

}  // namespace prowl
