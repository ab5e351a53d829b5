// The sun's shadow map: one depth texture seen from the sun through an orthographic box fitted
// around what the camera looks at, snapped to whole texels so shadows do not crawl as it moves.
// Casters draw into it with depth-only programs before the lit pass samples it.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/GlProgram.h"

namespace prowl {

struct RenderView;

class ShadowPass {
 public:
  ShadowPass();
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  // Sets the view's light matrix for a map of `size` texels covering `radius` metres around the
  // view.
  void fit(RenderView& view, int size, float radius) const;
  // Binds the map's framebuffer (made `size` texels square) for the casters.
  void begin(int size);
  void end();
  // Binds the map on texture unit 1 (an empty map when shadows are off).
  void bindMap() const;

  GlProgram& modelProgram() { return model_; }
  GlProgram& terrainProgram() { return terrain_; }

 private:
  void resize(int size);

  GlProgram model_, terrain_;
  GLuint texture_ = 0, fbo_ = 0;
  int size_ = 0;
};

}  // namespace prowl
