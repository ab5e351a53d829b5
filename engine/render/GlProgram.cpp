// Shader compilation and linking with the driver's log in the error, and the uniform cache.
#include "engine/render/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <utility>

namespace prowl {

namespace {

// Builds a program from two shader stages and then feeds its uniforms by name. A stage or link
// that fails is deleted before the exception leaves, so id_ only ever receives a linked program.
// The setters find their location through the cache in at and write to whichever program is
// current, so use must be called before set.
GLuint compile(GLenum type, std::initializer_list<const char*> pieces) {
  const GLuint s = glCreateShader(type);
  // The null length array tells OpenGL that each piece ends at its zero byte.
  glShaderSource(s, GLsizei(pieces.size()), pieces.begin(), nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource)
    : GlProgram({vertexSource}, {fragmentSource}) {}

GlProgram::GlProgram(std::initializer_list<const char*> vertexSource,
                     std::initializer_list<const char*> fragmentSource) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  // The vertex shader is a bare id with no destructor behind it, so it must be deleted by hand if
  // the second stage throws.
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Detached, the shaders' sources and compiled forms are freed now, not with the program.
  glDetachShader(p, vs);
  glDetachShader(p, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    // The destructor does not run for a constructor that throws, so the program is deleted here.
    glDeleteProgram(p);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  id_ = p;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

// Zeroing the source's id leaves its destructor nothing to delete; otherwise both objects would
// delete the same program.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), locations_(std::move(other.locations_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
    // Locations are valid only for the program they were queried from, so the cache must move
    // together with the id.
    locations_ = std::move(other.locations_);
  }
  return *this;
}

GLint GlProgram::at(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(id_, name);
  // A name the program lacks gives -1, which is cached as well; OpenGL silently ignores uniform
  // writes to -1.
  locations_.emplace(name, loc);
  return loc;
}

void GlProgram::set(const char* name, const glm::mat4& m) {
  // GL_FALSE means no transpose: glm stores matrices by column, as OpenGL expects.
  glUniformMatrix4fv(at(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::set(const char* name, const glm::mat3& m) {
  glUniformMatrix3fv(at(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::set(const char* name, glm::vec4 v) { glUniform4f(at(name), v.x, v.y, v.z, v.w); }
void GlProgram::set(const char* name, glm::vec3 v) { glUniform3f(at(name), v.x, v.y, v.z); }
void GlProgram::set(const char* name, glm::vec2 v) { glUniform2f(at(name), v.x, v.y); }
void GlProgram::set(const char* name, const Color& c) { glUniform3f(at(name), c.r, c.g, c.b); }
void GlProgram::set(const char* name, float v) { glUniform1f(at(name), v); }
void GlProgram::set(const char* name, int v) { glUniform1i(at(name), v); }

}  // namespace prowl
