// Terrain surfaces on the GPU by id; draws are gathered during the frame and drawn into the sun's
// shadow map and then lit with their vertex colours.
#pragma once

#include <glm/mat4x4.hpp>
#include <map>
#include <utility>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"

namespace prowl {

struct FrameStats;
struct RenderView;
struct TerrainMesh;

class TerrainPass {
 public:
  TerrainPass();

  int create(const TerrainMesh& mesh);
  void destroy(int id);
  void add(int id, const glm::mat4& world);
  void drawShadows(const RenderView& view, GlProgram& program, FrameStats& counting);
  // Lit; then the gathered draws are forgotten.
  void drawLit(const RenderView& view, FrameStats& counting);

 private:
  void drawGathered(GlProgram& program, bool lit, FrameStats& counting);

  GlProgram program_;
  std::map<int, GpuMesh> terrains_;
  int nextId_ = 1;
  std::vector<std::pair<int, glm::mat4>> draws_;
};

}  // namespace prowl
