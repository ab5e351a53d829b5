// Camera-facing soft particles: gathered during the frame in blend batches, drawn after the opaque
// geometry back to front with fog.
#pragma once

#include <span>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/Renderer.h"

namespace prowl {

struct RenderView;

class BillboardPass {
 public:
  BillboardPass();

  void add(std::span<const Billboard> billboards, BlendMode blend);
  // Draws and forgets the gathered billboards.
  void draw(const RenderView& view, FrameStats& counting);

 private:
  struct Batch {
    BlendMode blend;
    std::vector<Billboard> items;
  };
  GlProgram program_;
  GpuMesh mesh_;
  std::size_t capacity_ = 0;  // bytes of the vertex buffer
  std::vector<Batch> batches_;
  std::vector<float> vertices_;
};

}  // namespace prowl
