// Upload and release of vertex arrays.
#include "engine/render/GpuMesh.h"

#include <utility>

namespace prowl {

// Uploads vertex and index data and records their layout in a vertex array, which this object owns
// along with its buffers. Moves hand over the ids and zero the source, so each is deleted once.
// Creation and release both need a current OpenGL context.
GpuMesh::GpuMesh(std::span<const float> vertices, std::span<const std::uint32_t> indices,
                 std::initializer_list<GpuAttribute> attributes, GLenum usage) {
  GLint stride = 0;
  for (const auto& a : attributes) stride += a.components;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.empty() ? nullptr : vertices.data(), usage);
  if (!indices.empty()) {
    glGenBuffers(1, &ibo_);
    // The vertex array remembers this binding, so it must be bound first, and the index buffer
    // must not be unbound before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(), GL_STATIC_DRAW);
  }
  std::size_t offset = 0;
  for (const auto& a : attributes) {
    glEnableVertexAttribArray(a.location);
    // Captures the buffer now bound to GL_ARRAY_BUFFER. Attributes of 3, 3 and 2 floats give a
    // stride of 32 bytes and offsets of 0, 12 and 24.
    glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, GLsizei(stride * sizeof(float)),
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += std::size_t(a.components);
  }
  glBindVertexArray(0);
  indexCount_ = GLsizei(indices.size());
}

GpuMesh::~GpuMesh() { release(); }

GpuMesh::GpuMesh(GpuMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)),
      vbo_(std::exchange(other.vbo_, 0)),
      ibo_(std::exchange(other.ibo_, 0)),
      indexCount_(std::exchange(other.indexCount_, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
  if (this != &other) {
    release();
    vao_ = std::exchange(other.vao_, 0);
    vbo_ = std::exchange(other.vbo_, 0);
    ibo_ = std::exchange(other.ibo_, 0);
    indexCount_ = std::exchange(other.indexCount_, 0);
  }
  return *this;
}

void GpuMesh::release() {
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  // Cleared ids make a second release, or the destructor after it, do nothing.
  vao_ = vbo_ = ibo_ = 0;
  indexCount_ = 0;
}

}  // namespace prowl
