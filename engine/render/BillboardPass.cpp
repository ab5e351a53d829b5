// Billboard batching and drawing.
#include "engine/render/BillboardPass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"

namespace prowl {

namespace {

// Gathers billboards into runs of one blend mode, then turns each billboard into two camera-facing
// triangles on the CPU and draws a run per call. draw() uploads every batch into the same vertex
// buffer and draws it before the next one overwrites it. Batches last until draw() clears them,
// while vertices_ and the buffer's capacity carry over to later frames.
constexpr float kPi = 3.14159265358979f;

}  // namespace

BillboardPass::BillboardPass()
    : program_(shader::kParticleVertex, shader::kParticleFragment),
      mesh_({}, {}, {{0, 3}, {1, 2}, {2, 4}}, GL_STREAM_DRAW) {}

void BillboardPass::add(std::span<const Billboard> billboards, BlendMode blend) {
  if (billboards.empty()) return;
  // Only the last batch is compared, which keeps the order of calls across modes: modes X, X, Y, X
  // make three batches.
  if (batches_.empty() || batches_.back().blend != blend) batches_.push_back({blend, {}});
  batches_.back().items.insert(batches_.back().items.end(), billboards.begin(), billboards.end());
}

void BillboardPass::draw(const RenderView& view, FrameStats& counting) {
  if (batches_.empty()) return;
  glEnable(GL_DEPTH_TEST);
  // Nearer opaque surfaces still hide billboards, but billboards write no depth, so they do not
  // cut holes in one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  program_.use();
  program_.set("uViewProj", view.viewProj);
  program_.set("uCameraPos", view.camera.position);
  program_.set("uFogColor", view.environment.fogColor);
  program_.set("uFogRange", glm::vec2(view.environment.fogStart, view.environment.fogEnd));
  const glm::mat4 cameraWorld = glm::inverse(view.view);
  const glm::vec3 right = glm::vec3(cameraWorld[0]);
  const glm::vec3 up = glm::vec3(cameraWorld[1]);
  const glm::vec3 forward = glm::vec3(cameraWorld[2]);
  const glm::vec3 eye = view.camera.position;
  glBindVertexArray(mesh_.vao());
  glBindBuffer(GL_ARRAY_BUFFER, mesh_.vbo());
  for (auto& batch : batches_) {
    // Back to front, so overlapping soft particles blend in the right order.
    std::sort(batch.items.begin(), batch.items.end(), [&](const Billboard& a, const Billboard& b) {
      return glm::dot(a.position - eye, forward) > glm::dot(b.position - eye, forward);
    });
    vertices_.clear();
    for (const auto& b : batch.items) {
      const float r = b.rotation * kPi / 180.0f;
      // Corners run from -1 to 1, so the axes carry half the size: size 2 gives edges 2 long. At
      // 90 degrees ax points along up.
      const glm::vec3 ax = (right * std::cos(r) + up * std::sin(r)) * (b.size * 0.5f);
      const glm::vec3 ay = (-right * std::sin(r) + up * std::cos(r)) * (b.size * 0.5f);
      const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const auto& c : corners) {
        const glm::vec3 p = b.position + ax * c.x + ay * c.y;
        vertices_.insert(vertices_.end(), {p.x, p.y, p.z, c.x, c.y, b.color.r, b.color.g, b.color.b, b.color.a});
      }
    }
    const std::size_t bytes = vertices_.size() * sizeof(float);
    if (bytes > capacity_) {
      // At least doubling keeps reallocations rare: from 1000 bytes, a need of 1200 gives 2000 and
      // a need of 3000 gives 3000.
      capacity_ = std::max(bytes, capacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    const bool additive = batch.blend == BlendMode::Additive;
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    program_.set("uAdditive", additive ? 1.0f : 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.items.size() * 6));
    ++counting.drawCalls;
    counting.triangles += long(batch.items.size() * 2);
  }
  glBindVertexArray(0);
  // Depth clears obey this mask too, so it has to be back on before the next one.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  batches_.clear();
}

}  // namespace prowl
