// Model upload, culling and drawing.
#include "engine/render/ModelPass.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>

#include "engine/model/Model.h"
#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"

namespace prowl {

namespace {

constexpr std::size_t kPartsPerDraw = 32;  // the model shader's arrays

}  // namespace

ModelPass::ModelPass() : program_(shader::kModelVertex, shader::kLitFragment) {}

void ModelPass::begin(const RenderView& view) { view.applyLighting(program_); }

ModelPass::Uploaded& ModelPass::upload(const std::shared_ptr<const Model>& model) {
  auto it = models_.find(model.get());
  if (it != models_.end()) return it->second;
  Uploaded g;
  g.model = model;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  const auto& parts = model->parts();
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k % kPartsPerDraw == 0) g.chunks.emplace_back(GLsizei(indices.size()), 0);
    const auto& part = parts[k];
    const auto base = static_cast<std::uint32_t>(vertices.size() / 7);
    const float slot = float(k % kPartsPerDraw);
    for (std::size_t i = 0; i < part.mesh.positions.size(); ++i) {
      const auto& p = part.mesh.positions[i];
      const auto& n = part.mesh.normals[i];
      vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, slot});
    }
    for (auto idx : part.mesh.indices) indices.push_back(base + idx);
    g.chunks.back().second = GLsizei(indices.size()) - g.chunks.back().first;
  }
  g.mesh = GpuMesh(vertices, indices, {{0, 3}, {1, 3}, {3, 1}});
  g.centre = (model->boundsMin() + model->boundsMax()) * 0.5f;
  // Posed parts swing a little outside the rest bounds.
  g.radius = glm::length(model->boundsMax() - model->boundsMin()) * 0.5f * 1.4f + 0.05f;
  return models_.emplace(model.get(), std::move(g)).first->second;
}

void ModelPass::draw(const std::shared_ptr<const Model>& model, const glm::mat4& world,
                     std::span<const glm::mat4> partPose, const std::optional<Color>& coat, const RenderView& view,
                     FrameStats& counting) {
  if (!model || model->parts().empty()) return;
  Uploaded& g = upload(model);
  const glm::vec3 centre = glm::vec3(world * glm::vec4(g.centre, 1.0f));
  const float scale =
      std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  if (!view.visible(centre, g.radius * scale)) return;

  const auto& parts = model->parts();
  std::vector<glm::mat4> rest;
  if (partPose.size() != parts.size()) {
    rest = model->restPose();
    partPose = rest;
  }
  program_.use();
  glBindVertexArray(g.mesh.vao());
  // A mirroring matrix turns the winding around; keep the outside facing out.
  glFrontFace(glm::determinant(glm::mat3(world)) < 0 ? GL_CCW : GL_CW);
  for (std::size_t c = 0; c < g.chunks.size(); ++c) {
    const auto [first, count] = g.chunks[c];
    if (count == 0) continue;
    const std::size_t begin = c * kPartsPerDraw, end = std::min(parts.size(), begin + kPartsPerDraw);
    partFrames_.clear();
    partColors_.clear();
    bool translucent = false;
    for (std::size_t i = begin; i < end; ++i) {
      const Color col = model->partColor(int(i), coat);
      translucent = translucent || (col.a > 0 && col.a < 1);
      partFrames_.push_back(world * partPose[i]);
      partColors_.emplace_back(col.r, col.g, col.b, col.a);
    }
    glUniformMatrix4fv(program_.at("uParts"), GLsizei(partFrames_.size()), GL_FALSE,
                       glm::value_ptr(partFrames_.front()));
    glUniform4fv(program_.at("uColors"), GLsizei(partColors_.size()), glm::value_ptr(partColors_.front()));
    if (translucent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    if (translucent) glDisable(GL_BLEND);
    ++counting.drawCalls;
    counting.triangles += count / 3;
  }
  glBindVertexArray(0);
}

}  // namespace prowl
