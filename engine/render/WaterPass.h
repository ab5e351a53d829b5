// Water surfaces: a shared grid stretched over each surface, moved by waves in the vertex shader and
// drawn translucent after the opaque geometry.
#pragma once

#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Renderer.h"

namespace prowl {

struct RenderView;

class WaterPass {
 public:
  WaterPass();

  void add(const WaterSurface& surface);
  // Draws and forgets the gathered surfaces.
  void draw(const RenderView& view, FrameStats& counting);

 private:
  GlProgram program_;
  GpuMesh grid_;
  std::vector<WaterSurface> surfaces_;
};

}  // namespace prowl
