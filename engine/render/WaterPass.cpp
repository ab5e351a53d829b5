// Water grid and drawing.
#include "engine/render/WaterPass.h"

#include <cstdint>

#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"

namespace prowl {

namespace {

// Draws gathered water surfaces as translucent, wave-moved sheets that share one flat grid. The
// constructor uploads that grid once; add queues a surface, and draw sets the values common to the
// frame, then stretches the grid over each visible surface through its own uniforms. The queue
// lasts for one draw, so a surface has to be added again for every frame it should show in.
constexpr int kCells = 96;  // per side: fine enough for waves a few metres long on a pond

GpuMesh makeGrid() {
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  for (int r = 0; r <= kCells; ++r) {
    for (int c = 0; c <= kCells; ++c) vertices.insert(vertices.end(), {float(c) / kCells, float(r) / kCells});
  }
  // Rows hold kCells + 1 points, not kCells: at(2, 1) is 1 * 97 + 2 = 99.
  const auto at = [](int c, int r) { return std::uint32_t(r * (kCells + 1) + c); };
  for (int r = 0; r < kCells; ++r) {
    for (int c = 0; c < kCells; ++c) {
      indices.insert(indices.end(),
                     {at(c, r), at(c, r + 1), at(c + 1, r), at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)});
    }
  }
  return GpuMesh(vertices, indices, {{0, 2}});
}

}  // namespace

WaterPass::WaterPass() : program_(shader::kWaterVertex, shader::kWaterFragment), grid_(makeGrid()) {}

void WaterPass::add(const WaterSurface& surface) { surfaces_.push_back(surface); }

void WaterPass::draw(const RenderView& view, FrameStats& counting) {
  if (surfaces_.empty()) return;
  const RenderEnvironment& env = view.environment;
  program_.use();
  program_.set("uViewProj", view.viewProj);
  program_.set("uToSun", view.toSun());
  program_.set("uSunColor", env.sunColor);
  program_.set("uSkyAmbient", env.skyAmbient);
  program_.set("uSkyTop", env.skyTop);
  program_.set("uSkyHorizon", env.skyHorizon);
  program_.set("uCameraPos", view.camera.position);
  program_.set("uFogColor", env.fogColor);
  program_.set("uFogRange", glm::vec2(env.fogStart, env.fogEnd));
  program_.set("uTime", view.time);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // seen from below through the waves too
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(grid_.vao());
  for (const auto& s : surfaces_) {
    const float radius = glm::length(s.size) * 0.5f + s.waveHeight;
    // Culls by a sphere around the surface's origin: a 6 by 8 surface with waves of 0.5 gets
    // radius 5 + 0.5 = 5.5.
    if (!view.visible(glm::vec3(s.world[3]), radius)) continue;
    program_.set("uModel", s.world);
    program_.set("uSize", s.size);
    program_.set("uWaveHeight", s.waveHeight);
    program_.set("uWaveLength", s.waveLength);
    program_.set("uDeep", s.deepColor);
    program_.set("uShallow", s.shallowColor);
    program_.set("uOpacity", s.deepColor.a);
    program_.set("uTexOffset", s.textureOffset);
    program_.set("uTexScale", s.textureScale);
    glDrawElements(GL_TRIANGLES, grid_.indexCount(), GL_UNSIGNED_INT, nullptr);
    ++counting.drawCalls;
    counting.triangles += grid_.indexCount() / 3;
  }
  // Blending and culling go back to what the opaque passes expect.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  // Culled surfaces are dropped here too.
  surfaces_.clear();
}

}  // namespace prowl
