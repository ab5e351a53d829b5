// A linked OpenGL shader program with its uniform locations looked up once and cached.
#pragma once

#include <epoxy/gl.h>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "engine/core/Color.h"

namespace prowl {

class GlProgram {
 public:
  GlProgram() = default;
  // Compiles and links; throws std::runtime_error with the driver's log when either fails.
  GlProgram(const char* vertexSource, const char* fragmentSource);
  // Each stage from pieces joined in order (the version line first).
  GlProgram(std::initializer_list<const char*> vertexSource, std::initializer_list<const char*> fragmentSource);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  GLint at(const char* name);

  void set(const char* name, const glm::mat4& m);
  void set(const char* name, const glm::mat3& m);
  void set(const char* name, glm::vec4 v);
  void set(const char* name, glm::vec3 v);
  void set(const char* name, glm::vec2 v);
  void set(const char* name, const Color& c);  // rgb only
  void set(const char* name, float v);
  void set(const char* name, int v);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace prowl
