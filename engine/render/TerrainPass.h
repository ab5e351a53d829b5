// Terrain surfaces on the GPU by id, drawn lit with their vertex colours.
#pragma once

#include <glm/mat4x4.hpp>
#include <map>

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
  // Once per frame, before the terrains are drawn.
  void begin(const RenderView& view);
  void draw(int id, const glm::mat4& world, FrameStats& counting);

 private:
  GlProgram program_;
  std::map<int, GpuMesh> terrains_;
  int nextId_ = 1;
};

}  // namespace prowl
