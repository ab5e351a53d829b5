// Terrain upload and drawing.
#include "engine/render/TerrainPass.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <vector>

#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"
#include "engine/render/TerrainMesh.h"

namespace prowl {

// Keeps uploaded terrains by id and draws those queued for the frame. add() queues an id with its
// matrix; drawShadows() leaves the queue intact, while drawLit() empties it, so shadows have to be
// drawn first. Ids count upwards and are not handed out again after destroy(), so a stale id does
// not reach a newer terrain.
TerrainPass::TerrainPass()
    : program_({shader::kLitVertex}, {shader::kVersion, shader::kLighting, shader::kLitFragment}) {}

int TerrainPass::create(const TerrainMesh& mesh) {
  std::vector<float> vertices;
  // Ten floats per vertex: position 3, normal 3, colour 4. The attribute list given to GpuMesh
  // below must match this order.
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

void TerrainPass::add(int id, const glm::mat4& world) {
  // An unknown id is ignored, so callers need not check it.
  if (terrains_.count(id)) draws_.emplace_back(id, world);
}

void TerrainPass::drawShadows(const RenderView& view, GlProgram& program, FrameStats& counting) {
  program.use();
  program.set("uViewProj", view.lightViewProj);
  drawGathered(program, false, counting);
}

void TerrainPass::drawLit(const RenderView& view, FrameStats& counting) {
  view.applyLighting(program_);
  drawGathered(program_, true, counting);
  draws_.clear();
}

void TerrainPass::drawGathered(GlProgram& program, bool lit, FrameStats& counting) {
  program.use();
  for (const auto& [id, world] : draws_) {
    auto it = terrains_.find(id);
    if (it == terrains_.end()) continue;  // destroyed after it was gathered
    program.set("uModel", world);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling; the
    // depth-only pass does without it.
    if (lit) program.set("uNormalMatrix", glm::mat3(glm::inverseTranspose(glm::mat3(world))));
    // A mirroring matrix turns the winding around; keep the outside facing out.
    glFrontFace(glm::determinant(glm::mat3(world)) < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(it->second.vao());
    glDrawElements(GL_TRIANGLES, it->second.indexCount(), GL_UNSIGNED_INT, nullptr);
    ++counting.drawCalls;
    counting.triangles += it->second.indexCount() / 3;
  }
  glBindVertexArray(0);
}

}  // namespace prowl
