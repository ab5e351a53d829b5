// Terrain upload and drawing.
#include "engine/render/TerrainPass.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <vector>

#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"
#include "engine/render/TerrainMesh.h"

namespace prowl {

TerrainPass::TerrainPass() : program_(shader::kLitVertex, shader::kLitFragment) {}

int TerrainPass::create(const TerrainMesh& mesh) {
  std::vector<float> vertices;
  vertices.reserve(mesh.positions.size() * 10);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const auto& p = mesh.positions[i];
    const auto& n = mesh.normals[i];
    const auto& c = mesh.colors[i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
  }
  const int id = nextId_++;
  terrains_.emplace(id, GpuMesh(vertices, mesh.indices, {{0, 3}, {1, 3}, {2, 4}}));
  return id;
}

void TerrainPass::destroy(int id) { terrains_.erase(id); }

void TerrainPass::begin(const RenderView& view) { view.applyLighting(program_); }

void TerrainPass::draw(int id, const glm::mat4& world, FrameStats& counting) {
  auto it = terrains_.find(id);
  if (it == terrains_.end()) return;
  program_.use();
  program_.set("uModel", world);
  program_.set("uNormalMatrix", glm::mat3(glm::inverseTranspose(glm::mat3(world))));
  // A mirroring matrix turns the winding around; keep the outside facing out.
  glFrontFace(glm::determinant(glm::mat3(world)) < 0 ? GL_CCW : GL_CW);
  glBindVertexArray(it->second.vao());
  glDrawElements(GL_TRIANGLES, it->second.indexCount(), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++counting.drawCalls;
  counting.triangles += it->second.indexCount() / 3;
}

}  // namespace prowl
