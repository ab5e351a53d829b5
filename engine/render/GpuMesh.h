// Vertex and index buffers behind one vertex array: interleaved float attributes, 32-bit indices.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <initializer_list>
#include <span>

namespace prowl {

struct GpuAttribute {
  GLuint location;
  GLint components;  // floats
};

class GpuMesh {
 public:
  GpuMesh() = default;
  // Uploads interleaved vertices whose layout is `attributes` in order; indices may be empty.
  GpuMesh(std::span<const float> vertices, std::span<const std::uint32_t> indices,
          std::initializer_list<GpuAttribute> attributes, GLenum usage = GL_STATIC_DRAW);
  ~GpuMesh();
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  GLuint vao() const { return vao_; }
  GLuint vbo() const { return vbo_; }
  GLsizei indexCount() const { return indexCount_; }
  void release();

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace prowl
