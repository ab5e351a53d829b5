// The sky: a full-screen triangle shaded from the horizon to the zenith with a sun disc and glow,
// drawn first behind everything.
#pragma once

#include "engine/render/GlProgram.h"

namespace prowl {

struct FrameStats;
struct RenderView;

class SkyPass {
 public:
  SkyPass();
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  void draw(const RenderView& view, FrameStats& counting);

 private:
  GlProgram program_;
  GLuint emptyVao_ = 0;
};

}  // namespace prowl
