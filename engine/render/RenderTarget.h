// An offscreen framebuffer of renderbuffers: colour, and depth when asked, multisampled or not.
#pragma once

#include <epoxy/gl.h>

#include <glm/vec2.hpp>

namespace prowl {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget() { release(); }
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Replaces the buffers; throws std::runtime_error when the driver refuses the combination.
  void create(glm::ivec2 size, int samples, bool withDepth);
  void release();

  GLuint fbo() const { return fbo_; }
  glm::ivec2 size() const { return size_; }
  int samples() const { return samples_; }

 private:
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
  int samples_ = 0;
};

}  // namespace prowl
