// OpenGL 3.3 core drawing (restricted to what OpenGL ES 3.0 also has) and Dear ImGui draw lists.
// The scene is drawn into an offscreen framebuffer, resolved into a second one that keeps the last
// finished frame for screenshots, and copied to the window.
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fstream>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/render/ImageFillShape.h"
#include "engine/render/RichText.h"
#include "engine/render/Window.h"

namespace prowl {

namespace {

constexpr float kPi = 3.14159265358979f;

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Models draw in one call: every vertex carries its part's index into the part frames and colours.
const char* kModelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in float aPart;
uniform mat4 uViewProj;
uniform mat4 uParts[32];
uniform vec4 uColors[32];
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  int i = int(aPart + 0.5);
  vec4 world = uParts[i] * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Part frames carry no scale of their own; a uniformly scaled object keeps normals true.
  vNormal = mat3(uParts[i]) * aNormal;
  vColor = uColors[i];
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
  if (vColor.a <= 0.0) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 color = vColor.rgb * (ambient + uSunColor * diffuse);
  float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  oColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 color = dir.y > 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, clamp(-dir.y * 3.0, 0.0, 1.0));
  float s = max(dot(dir, uToSun), 0.0);
  color += uSunColor * (pow(s, 900.0) * 1.2 + pow(s, 16.0) * 0.12);
  oColor = vec4(color, 1.0);
}
)";

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uAdditive;
out vec4 oColor;
void main() {
  float d = length(vCorner);
  float alpha = vColor.a * (1.0 - smoothstep(0.5, 1.0, d));
  if (alpha <= 0.003) discard;
  float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  vec3 color = mix(mix(vColor.rgb, uFogColor, fog), vColor.rgb * (1.0 - fog), uAdditive);
  oColor = vec4(color, alpha);
}
)";

GLuint compile(GLenum type, const char* source) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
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

GLuint link(const char* vertex, const char* fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  return p;
}

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint at(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
  }
  void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(at(name), 1, GL_FALSE, glm::value_ptr(m)); }
  void set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(at(name), 1, GL_FALSE, glm::value_ptr(m)); }
  void set(const char* name, glm::vec3 v) { glUniform3f(at(name), v.x, v.y, v.z); }
  void set(const char* name, glm::vec2 v) { glUniform2f(at(name), v.x, v.y); }
  void set(const char* name, const Color& c) { glUniform3f(at(name), c.r, c.g, c.b); }
  void set(const char* name, float v) { glUniform1f(at(name), v); }
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  void release() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    vao = vbo = ibo = 0;
  }
};

constexpr std::size_t kPartsPerDraw = 32;  // the model shader's arrays

struct GpuModel {
  std::shared_ptr<const Model> model;  // keeps the source alive while it is cached
  GpuMesh mesh;
  std::vector<std::pair<GLsizei, GLsizei>> chunks;  // (first index, count) per group of kPartsPerDraw parts
  glm::vec3 centre{0};
  float radius = 0;
};

struct Framebuffer {
  GLuint fbo = 0, color = 0, depth = 0;
  glm::ivec2 size{0};
  int samples = 0;
  void release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    size = {0, 0};
  }
  void create(glm::ivec2 s, int wantSamples, bool withDepth) {
    release();
    size = s;
    samples = wantSamples;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, s.x, s.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, s.x, s.y);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      throw std::runtime_error("the offscreen framebuffer is incomplete");
    }
  }
};

struct FontSet {
  std::vector<std::pair<float, ImFont*>> regular;  // by pixel size, ascending
  std::vector<std::pair<float, ImFont*>> bold;
  std::vector<std::pair<float, ImFont*>> italic;
  ImFont* pick(float size, bool wantBold, bool wantItalic) const {
    // Bold wins over italic: there is no bold italic face.
    const auto& list = wantBold && !bold.empty() ? bold : wantItalic && !italic.empty() ? italic : regular;
    for (const auto& [px, font] : list) {
      if (px >= size * 0.95f) return font;
    }
    return list.back().second;
  }
};

ImU32 toImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 im(glm::vec2 v) { return ImVec2(v.x, v.y); }

struct Piece {
  const char* begin;
  const char* end;
  ImFont* font;
  float size;
  ImU32 color;
  float x;
  float width;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;
  float height = 0;
  float ascent = 0;
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The start of the next UTF-8 character (continuation bytes are 10xxxxxx).
const char* nextChar(const char* p, const char* end) {
  ++p;
  while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
  return p;
}

// Greedy word wrap over styled runs. Text pointers point into `runs`, which must outlive the lines.
std::vector<Line> layout(const std::vector<TextRun>& runs, const FontSet& fonts, float maxWidth, bool wrap,
                         float lineSpacing, float fallbackSize) {
  std::vector<Line> lines(1);
  float x = 0;
  const auto finish = [&](Line& line) {
    // trailing spaces take no room at the end of a line, so alignment stays true
    while (!line.pieces.empty() && isSpace(*line.pieces.back().begin)) {
      x -= line.pieces.back().width;
      line.pieces.pop_back();
    }
    line.width = std::max(0.0f, x);
  };
  const auto newLine = [&](float size) {
    finish(lines.back());
    lines.emplace_back();
    lines.back().height = size * lineSpacing;
    x = 0;
  };
  lines.back().height = (runs.empty() ? fallbackSize : runs.front().size) * lineSpacing;
  for (const auto& run : runs) {
    ImFont* font = fonts.pick(run.size, run.bold, run.italic);
    const ImU32 color = toImColor(run.color);
    const char* p = run.text.data();
    const char* end = p + run.text.size();
    while (p < end) {
      if (*p == '\n') {
        newLine(run.size);
        ++p;
        continue;
      }
      const char* q = p;
      const bool space = isSpace(*p);
      while (q < end && *q != '\n' && isSpace(*q) == space) ++q;
      float w = font->CalcTextSizeA(run.size, FLT_MAX, 0, p, q).x;
      if (space && x == 0 && lines.size() > 1 && lines.back().pieces.empty()) {
        p = q;  // a wrapped line does not start with the space it broke at
        continue;
      }
      if (wrap && !space && x > 0 && x + w > maxWidth) newLine(run.size);
      if (wrap && !space && w > maxWidth && maxWidth > 0) {
        // A word longer than the line is broken between characters.
        const char* cut = p;
        float cw = 0;
        while (cut < q) {
          const char* next = nextChar(cut, q);
          const float gw = font->CalcTextSizeA(run.size, FLT_MAX, 0, cut, next).x;
          if (cw + gw > maxWidth - x && cut > p) break;
          cw += gw;
          cut = next;
        }
        q = cut;
        w = font->CalcTextSizeA(run.size, FLT_MAX, 0, p, q).x;
      }
      Line& line = lines.back();
      line.pieces.push_back({p, q, font, run.size, color, x, w});
      line.height = std::max(line.height, run.size * lineSpacing);
      line.ascent = std::max(line.ascent, font->Ascent * (run.size / font->FontSize));
      x += w;
      p = q;
      if (wrap && q < end && !isSpace(*q) && *q != '\n' && x >= maxWidth && maxWidth > 0) newLine(run.size);
    }
  }
  finish(lines.back());
  return lines;
}

}  // namespace

struct Renderer::Impl {
  Window& window;
  RendererOptions options;
  ImGuiContext* gui = nullptr;
  bool guiSdl = false, guiGl = false;
  FontSet fonts;

  Program lit, modelProgram, sky, particles;
  std::vector<glm::mat4> partFrames;  // scratch for one model draw
  std::vector<glm::vec4> partColors;
  GLuint emptyVao = 0;
  GpuMesh particleMesh;
  std::size_t particleCapacity = 0;

  Framebuffer scene, present;
  bool haveFrame = false;
  bool inFrame = false;

  std::map<int, GpuMesh> terrains;
  int nextTerrain = 1;
  std::unordered_map<const Model*, GpuModel> models;

  RenderCamera camera;
  RenderEnvironment environment;
  glm::mat4 view{1}, projection{1}, viewProj{1};
  std::array<glm::vec4, 6> frustum{};
  glm::ivec2 drawable{1, 1};
  glm::vec2 windowSize{1, 1};

  struct Batch {
    BlendMode blend;
    std::vector<Billboard> items;
  };
  std::vector<Batch> batches;
  std::vector<float> particleVertices;

  int clipDepth = 0;
  bool overlay = false;
  FrameStats stats;
  FrameStats counting;
  std::chrono::steady_clock::time_point lastBegin{};
  bool haveLastBegin = false;
  std::deque<float> history;  // frame times for the overlay graph

  Impl(Window& w, const RendererOptions& o) : window(w), options(o) {}

  void loadFonts() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(options.font, ec)) {
      throw std::runtime_error("font file " + options.font.string() +
                               " is missing (the fonts-dejavu-core package provides it)");
    }
    ImGuiIO& io = ImGui::GetIO();
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022, 0x2022, 0x2026,
                                      0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2713, 0x2717, 0};
    const auto add = [&](const std::filesystem::path& file, float px) {
      ImFontConfig config;
      config.OversampleH = px <= 24 ? 2 : 1;
      config.OversampleV = 1;
      config.PixelSnapH = px <= 24;
      ImFont* f = io.Fonts->AddFontFromFileTTF(file.string().c_str(), px, &config, kRanges);
      if (!f) throw std::runtime_error("font file " + file.string() + " cannot be read");
      return f;
    };
    for (float px : {16.0f, 32.0f, 64.0f, 128.0f}) fonts.regular.emplace_back(px, add(options.font, px));
    if (std::filesystem::is_regular_file(options.boldFont, ec)) {
      for (float px : {32.0f, 64.0f}) fonts.bold.emplace_back(px, add(options.boldFont, px));
    }
    if (std::filesystem::is_regular_file(options.italicFont, ec)) {
      for (float px : {32.0f, 64.0f}) fonts.italic.emplace_back(px, add(options.italicFont, px));
    }
    io.FontDefault = fonts.regular.front().second;
    io.Fonts->TexDesiredWidth = 4096;
    if (!io.Fonts->Build()) throw std::runtime_error("the font atlas cannot be built");
  }

  void resizeTargets() {
    const glm::ivec2 want = glm::max(window.drawableSize(), glm::ivec2(1));
    if (want == present.size) return;
    int samples = std::max(0, options.samples);
    if (samples > 0) {
      GLint maxSamples = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
      samples = std::min(samples, int(maxSamples));
    }
    scene.create(want, samples, true);
    present.create(want, 0, false);
    haveFrame = false;
  }

  void extractFrustum() {
    const glm::mat4 m = glm::transpose(viewProj);  // rows of the clip matrix
    frustum = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (auto& p : frustum) p /= glm::length(glm::vec3(p));
  }

  bool visible(glm::vec3 centre, float radius) const {
    for (const auto& p : frustum) {
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
  }

  void setLitUniforms() {
    for (Program* p : {&lit, &modelProgram}) {
      glUseProgram(p->id);
      p->set("uViewProj", viewProj);
      p->set("uToSun", -glm::normalize(environment.sunDirection));
      p->set("uSunColor", environment.sunColor);
      p->set("uSkyAmbient", environment.skyAmbient);
      p->set("uGroundAmbient", environment.groundAmbient);
      p->set("uCameraPos", camera.position);
      p->set("uFogColor", environment.fogColor);
      p->set("uFogRange", glm::vec2(environment.fogStart, environment.fogEnd));
    }
  }

  void setModelMatrix(const glm::mat4& m) {
    lit.set("uModel", m);
    lit.set("uNormalMatrix", glm::mat3(glm::inverseTranspose(glm::mat3(m))));
    // A mirroring matrix turns the winding around; keep the outside facing out.
    glFrontFace(glm::determinant(glm::mat3(m)) < 0 ? GL_CCW : GL_CW);
  }

  GpuModel& upload(const std::shared_ptr<const Model>& model) {
    auto it = models.find(model.get());
    if (it != models.end()) return it->second;
    GpuModel g;
    g.model = model;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    const auto& parts = model->parts();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (k % kPartsPerDraw == 0) g.chunks.emplace_back(GLsizei(indices.size()), 0);
      const auto& part = parts[k];
      const auto base = static_cast<std::uint32_t>(vertices.size() / 7);
      const float slot = float(k % kPartsPerDraw);
      for (std::size_t i = 0; i < part.mesh.positions.size(); ++i) {
        const auto& p = part.mesh.positions[i];
        const auto& n = part.mesh.normals[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, slot});
      }
      for (auto idx : part.mesh.indices) indices.push_back(base + idx);
      g.chunks.back().second = GLsizei(indices.size()) - g.chunks.back().first;
    }
    glGenVertexArrays(1, &g.mesh.vao);
    glBindVertexArray(g.mesh.vao);
    glGenBuffers(1, &g.mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.mesh.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 7 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.mesh.indexCount = GLsizei(indices.size());
    g.centre = (model->boundsMin() + model->boundsMax()) * 0.5f;
    // Posed parts swing a little outside the rest bounds.
    g.radius = glm::length(model->boundsMax() - model->boundsMin()) * 0.5f * 1.4f + 0.05f;
    return models.emplace(model.get(), std::move(g)).first->second;
  }

  void drawSky() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(sky.id);
    sky.set("uInvViewProj", glm::inverse(viewProj));
    sky.set("uCameraPos", camera.position);
    sky.set("uTop", environment.skyTop);
    sky.set("uHorizon", environment.skyHorizon);
    sky.set("uGround", Color{environment.skyHorizon.r * 0.8f, environment.skyHorizon.g * 0.8f,
                             environment.skyHorizon.b * 0.78f, 1});
    sky.set("uToSun", -glm::normalize(environment.sunDirection));
    sky.set("uSunColor", environment.sunColor);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++counting.drawCalls;
  }

  void drawBatches() {
    if (batches.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(particles.id);
    particles.set("uViewProj", viewProj);
    particles.set("uCameraPos", camera.position);
    particles.set("uFogColor", environment.fogColor);
    particles.set("uFogRange", glm::vec2(environment.fogStart, environment.fogEnd));
    const glm::vec3 right = glm::vec3(glm::inverse(view)[0]);
    const glm::vec3 up = glm::vec3(glm::inverse(view)[1]);
    const glm::vec3 forward = glm::vec3(glm::inverse(view)[2]);
    glBindVertexArray(particleMesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, particleMesh.vbo);
    for (auto& batch : batches) {
      // Back to front, so overlapping soft particles blend in the right order.
      std::sort(batch.items.begin(), batch.items.end(), [&](const Billboard& a, const Billboard& b) {
        return glm::dot(a.position - camera.position, forward) > glm::dot(b.position - camera.position, forward);
      });
      particleVertices.clear();
      for (const auto& b : batch.items) {
        const float r = b.rotation * kPi / 180.0f;
        const glm::vec3 ax = (right * std::cos(r) + up * std::sin(r)) * (b.size * 0.5f);
        const glm::vec3 ay = (-right * std::sin(r) + up * std::cos(r)) * (b.size * 0.5f);
        const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
          const glm::vec3 p = b.position + ax * c.x + ay * c.y;
          particleVertices.insert(particleVertices.end(),
                                  {p.x, p.y, p.z, c.x, c.y, b.color.r, b.color.g, b.color.b, b.color.a});
        }
      }
      const std::size_t bytes = particleVertices.size() * sizeof(float);
      if (bytes > particleCapacity) {
        particleCapacity = std::max(bytes, particleCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity), nullptr, GL_STREAM_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleVertices.data());
      const bool additive = batch.blend == BlendMode::Additive;
      glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      particles.set("uAdditive", additive ? 1.0f : 0.0f);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch.items.size() * 6));
      ++counting.drawCalls;
      counting.triangles += long(batch.items.size() * 2);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    batches.clear();
  }

  void drawOverlay() {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* font = fonts.regular.front().second;
    char text[256];
    const float fps = stats.averageMs > 0 ? 1000.0f / stats.averageMs : 0;
    std::snprintf(text, sizeof text, "%.2f ms  (%.0f fps, average %.2f ms)\n%d draws  %ld triangles", stats.frameMs,
                  fps, stats.averageMs, stats.drawCalls, stats.triangles);
    const ImVec2 size = font->CalcTextSizeA(16, FLT_MAX, 0, text);
    const float graphW = 240, graphH = 48;
    const ImVec2 origin(8, 8);
    const float w = std::max(size.x, graphW) + 16;
    dl->AddRectFilled(origin, ImVec2(origin.x + w, origin.y + size.y + graphH + 24), IM_COL32(0, 0, 0, 170), 4);
    dl->AddText(font, 16, ImVec2(origin.x + 8, origin.y + 6), IM_COL32(255, 255, 255, 255), text);
    const ImVec2 g(origin.x + 8, origin.y + size.y + 14);
    // Bars to 50 ms; the line marks 16.7 ms (60 fps).
    const float scale = graphH / 50.0f;
    int i = 0;
    for (float ms : history) {
      const float h = std::min(graphH, ms * scale);
      const ImU32 col = ms > 33.4f   ? IM_COL32(230, 80, 60, 255)
                        : ms > 16.8f ? IM_COL32(230, 200, 60, 255)
                                     : IM_COL32(90, 210, 110, 255);
      dl->AddRectFilled(ImVec2(g.x + float(i) * 2, g.y + graphH - h), ImVec2(g.x + float(i) * 2 + 1.5f, g.y + graphH),
                        col);
      ++i;
    }
    dl->AddLine(ImVec2(g.x, g.y + graphH - 16.7f * scale), ImVec2(g.x + graphW, g.y + graphH - 16.7f * scale),
                IM_COL32(255, 255, 255, 110));
  }

  std::vector<TextRun> runsFor(std::string_view text, const TextStyle& style) const {
    TextRun base;
    base.color = style.color;
    base.size = std::max(1.0f, style.size);
    base.bold = style.bold;
    base.italic = style.italic;
    auto runs = RichText::parse(text, base, style.richText);
    if (style.richText && style.markupScale != 1) {
      // sizes from tags are in the caller's units; the base size is already in pixels
      for (auto& r : runs) {
        if (r.size != base.size) r.size *= style.markupScale;
      }
    }
    return runs;
  }
};

Renderer::Renderer(Window& window, const RendererOptions& options) : impl_(std::make_unique<Impl>(window, options)) {
  auto& d = *impl_;
  IMGUI_CHECKVERSION();
  d.gui = ImGui::CreateContext();
  ImGui::SetCurrentContext(d.gui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the game owns the cursor
  try {
    d.loadFonts();
    d.guiSdl = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeWindow()), window.nativeContext());
    d.guiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!d.guiSdl || !d.guiGl) throw std::runtime_error("the GUI back ends cannot start");
    d.lit.id = link(kLitVertex, kLitFragment);
    d.modelProgram.id = link(kModelVertex, kLitFragment);
    d.sky.id = link(kSkyVertex, kSkyFragment);
    d.particles.id = link(kParticleVertex, kParticleFragment);
  } catch (...) {
    if (d.guiGl) ImGui_ImplOpenGL3_Shutdown();
    if (d.guiSdl) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(d.gui);
    throw;
  }
  glGenVertexArrays(1, &d.emptyVao);
  glGenVertexArrays(1, &d.particleMesh.vao);
  glBindVertexArray(d.particleMesh.vao);
  glGenBuffers(1, &d.particleMesh.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.particleMesh.vbo);
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  window.setRawEventHook([](const void* e) { ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e)); });
  d.resizeTargets();
}

Renderer::~Renderer() {
  auto& d = *impl_;
  d.window.setRawEventHook(nullptr);
  ImGui::SetCurrentContext(d.gui);
  if (d.inFrame) ImGui::EndFrame();
  for (auto& [id, mesh] : d.terrains) mesh.release();
  for (auto& [key, model] : d.models) model.mesh.release();
  d.particleMesh.release();
  if (d.emptyVao) glDeleteVertexArrays(1, &d.emptyVao);
  for (auto* p : {&d.lit, &d.modelProgram, &d.sky, &d.particles}) {
    if (p->id) glDeleteProgram(p->id);
  }
  d.scene.release();
  d.present.release();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(d.gui);
}

void Renderer::beginFrame(const RenderCamera& camera, const RenderEnvironment& environment) {
  auto& d = *impl_;
  ImGui::SetCurrentContext(d.gui);
  if (d.inFrame) endFrame();  // a frame left open is finished rather than mixed into the next
  const auto now = std::chrono::steady_clock::now();
  if (d.haveLastBegin) {
    d.stats.frameMs = std::chrono::duration<float, std::milli>(now - d.lastBegin).count();
    d.history.push_back(d.stats.frameMs);
    while (d.history.size() > 120) d.history.pop_front();
    float sum = 0;
    const std::size_t n = std::min<std::size_t>(d.history.size(), 60);
    for (std::size_t i = d.history.size() - n; i < d.history.size(); ++i) sum += d.history[i];
    d.stats.averageMs = sum / float(n);
  }
  d.lastBegin = now;
  d.haveLastBegin = true;
  d.counting = FrameStats{};

  d.resizeTargets();
  d.camera = camera;
  d.environment = environment;
  d.drawable = d.present.size;
  d.windowSize = glm::max(glm::vec2(d.window.size()), glm::vec2(1));
  const float aspect = float(d.drawable.x) / float(std::max(1, d.drawable.y));
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
  d.view = glm::inverse(world);
  const float nearClip = std::max(0.001f, camera.nearClip);
  d.projection = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect, nearClip,
                                       std::max(nearClip * 2, camera.farClip));
  d.viewProj = d.projection * d.view;
  d.extractFrustum();

  glBindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
  glViewport(0, 0, d.drawable.x, d.drawable.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(environment.skyHorizon.r, environment.skyHorizon.g, environment.skyHorizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  d.drawSky();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  d.setLitUniforms();

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  d.clipDepth = 0;
  d.inFrame = true;
}

bool Renderer::inFrame() const { return impl_->inFrame; }

int Renderer::createTerrain(const TerrainMesh& mesh) {
  auto& d = *impl_;
  GpuMesh g;
  std::vector<float> vertices;
  vertices.reserve(mesh.positions.size() * 10);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const auto& p = mesh.positions[i];
    const auto& n = mesh.normals[i];
    const auto& c = mesh.colors[i];
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  g.indexCount = GLsizei(mesh.indices.size());
  const int id = d.nextTerrain++;
  d.terrains.emplace(id, g);
  return id;
}

void Renderer::destroyTerrain(int id) {
  auto& d = *impl_;
  auto it = d.terrains.find(id);
  if (it == d.terrains.end()) return;
  it->second.release();
  d.terrains.erase(it);
}

void Renderer::drawTerrain(int id, const glm::mat4& world) {
  auto& d = *impl_;
  auto it = d.terrains.find(id);
  if (!d.inFrame || it == d.terrains.end()) return;
  glUseProgram(d.lit.id);
  d.setModelMatrix(world);
  glBindVertexArray(it->second.vao);
  glDrawElements(GL_TRIANGLES, it->second.indexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++d.counting.drawCalls;
  d.counting.triangles += it->second.indexCount / 3;
}

void Renderer::drawModel(const std::shared_ptr<const Model>& model, const glm::mat4& world,
                         std::span<const glm::mat4> partPose, const std::optional<Color>& coat) {
  auto& d = *impl_;
  if (!d.inFrame || !model || model->parts().empty()) return;
  GpuModel& g = d.upload(model);
  const glm::vec3 centre = glm::vec3(world * glm::vec4(g.centre, 1.0f));
  const float scale =
      std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  if (!d.visible(centre, g.radius * scale)) return;

  const auto& parts = model->parts();
  std::vector<glm::mat4> rest;
  if (partPose.size() != parts.size()) {
    rest = model->restPose();
    partPose = rest;
  }
  glUseProgram(d.modelProgram.id);
  glBindVertexArray(g.mesh.vao);
  // A mirroring matrix turns the winding around; keep the outside facing out.
  glFrontFace(glm::determinant(glm::mat3(world)) < 0 ? GL_CCW : GL_CW);
  for (std::size_t c = 0; c < g.chunks.size(); ++c) {
    const auto [first, count] = g.chunks[c];
    if (count == 0) continue;
    const std::size_t begin = c * kPartsPerDraw, end = std::min(parts.size(), begin + kPartsPerDraw);
    d.partFrames.clear();
    d.partColors.clear();
    bool translucent = false;
    for (std::size_t i = begin; i < end; ++i) {
      const Color col = model->partColor(int(i), coat);
      translucent = translucent || (col.a > 0 && col.a < 1);
      d.partFrames.push_back(world * partPose[i]);
      d.partColors.emplace_back(col.r, col.g, col.b, col.a);
    }
    glUniformMatrix4fv(d.modelProgram.at("uParts"), GLsizei(d.partFrames.size()), GL_FALSE,
                       glm::value_ptr(d.partFrames.front()));
    glUniform4fv(d.modelProgram.at("uColors"), GLsizei(d.partColors.size()), glm::value_ptr(d.partColors.front()));
    if (translucent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    if (translucent) glDisable(GL_BLEND);
    ++d.counting.drawCalls;
    d.counting.triangles += count / 3;
  }
  glBindVertexArray(0);
}

void Renderer::drawBillboards(std::span<const Billboard> billboards, BlendMode blend) {
  auto& d = *impl_;
  if (!d.inFrame || billboards.empty()) return;
  if (d.batches.empty() || d.batches.back().blend != blend) d.batches.push_back({blend, {}});
  d.batches.back().items.insert(d.batches.back().items.end(), billboards.begin(), billboards.end());
}

void Renderer::fillRect(const Rect& rect, const Color& color, float rounding) {
  auto& d = *impl_;
  if (!d.inFrame || rect.empty() || color.a <= 0) return;
  ImGui::GetBackgroundDrawList()->AddRectFilled(im(rect.min()), im(rect.max()), toImColor(color), rounding);
}

void Renderer::drawImage(const Rect& rect, const Color& color, const ImageFill& fill, ImageShape shape) {
  auto& d = *impl_;
  if (!d.inFrame || rect.empty() || color.a <= 0) return;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const ImU32 col = toImColor(color);
  const bool radial = fill.method == ImageFillMethod::Radial90 || fill.method == ImageFillMethod::Radial180 ||
                      fill.method == ImageFillMethod::Radial360;
  const bool bar = fill.method == ImageFillMethod::Horizontal || fill.method == ImageFillMethod::Vertical;
  if ((bar || radial) && !(fill.amount > 0)) return;
  const bool partial = (bar || radial) && fill.amount < 1;

  // Fans are written straight into the draw list: no anti-aliased seams between their triangles.
  const auto writeFan = [&](const std::vector<glm::vec2>& fan) {
    if (fan.size() < 3) return;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const int triangles = int(fan.size()) - 2;
    dl->PrimReserve(triangles * 3, int(fan.size()));
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (int t = 0; t < triangles; ++t) {
      dl->PrimWriteIdx(base);
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + t));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + t));
    }
    for (const auto& p : fan) dl->PrimWriteVtx(im(p), uv, col);
  };

  if (radial && partial) {
    writeFan(shape == ImageShape::Ellipse || shape == ImageShape::Ring ? ImageFillShape::ellipseFan(rect, fill)
                                                                       : ImageFillShape::fan(rect, fill));
    return;
  }
  // A bar cuts the shape to the filled part.
  const Rect area = partial ? ImageFillShape::bar(rect, fill) : rect;
  if (partial) dl->PushClipRect(im(area.min()), im(area.max()), true);
  const ImVec2 a = im(rect.min()), b = im(rect.max());
  const glm::vec2 c = rect.center();
  switch (shape) {
    case ImageShape::Rect:
      dl->AddRectFilled(a, b, col);
      break;
    case ImageShape::Rounded:
      dl->AddRectFilled(a, b, col, std::min(rect.width, rect.height) * 0.25f);
      break;
    case ImageShape::Ellipse:
      writeFan(ImageFillShape::ellipseFan(rect, {}));
      break;
    case ImageShape::Ring: {
      const float thickness = std::max(1.5f, std::min(rect.width, rect.height) * 0.12f);
      std::vector<ImVec2> points;
      for (int i = 0; i < 48; ++i) {
        const float t = 2 * kPi * float(i) / 48;
        points.emplace_back(c.x + std::cos(t) * (rect.width - thickness) * 0.5f,
                            c.y + std::sin(t) * (rect.height - thickness) * 0.5f);
      }
      dl->AddPolyline(points.data(), int(points.size()), col, ImDrawFlags_Closed, thickness);
      break;
    }
    case ImageShape::ArrowLeft:
      dl->AddTriangleFilled(ImVec2(a.x, c.y), ImVec2(b.x, a.y), b, col);
      break;
    case ImageShape::ArrowRight:
      dl->AddTriangleFilled(a, ImVec2(b.x, c.y), ImVec2(a.x, b.y), col);
      break;
    case ImageShape::ArrowUp:
      dl->AddTriangleFilled(ImVec2(c.x, a.y), b, ImVec2(a.x, b.y), col);
      break;
    case ImageShape::ArrowDown:
      dl->AddTriangleFilled(a, ImVec2(b.x, a.y), ImVec2(c.x, b.y), col);
      break;
  }
  if (partial) dl->PopClipRect();
}

void Renderer::drawText(const Rect& rect, std::string_view text, const TextStyle& style) {
  auto& d = *impl_;
  if (!d.inFrame || text.empty()) return;
  const auto runs = d.runsFor(text, style);
  const auto lines = layout(runs, d.fonts, rect.width, style.wrap, style.lineSpacing, style.size);
  float total = 0;
  for (const auto& l : lines) total += l.height;
  float y = rect.y;
  if (style.alignY == TextAlignY::Middle) y += (rect.height - total) * 0.5f;
  if (style.alignY == TextAlignY::Bottom) y += rect.height - total;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  for (const auto& line : lines) {
    float x = rect.x;
    if (style.alignX == TextAlignX::Center) x += (rect.width - line.width) * 0.5f;
    if (style.alignX == TextAlignX::Right) x += rect.width - line.width;
    // Pieces share a baseline; the line's box is centred on its glyphs' height.
    const float lineTop = y + (line.height - line.height / std::max(0.01f, style.lineSpacing)) * 0.5f;
    for (const auto& p : line.pieces) {
      const float ascent = p.font->Ascent * (p.size / p.font->FontSize);
      const ImVec2 pos(std::round(x + p.x), std::round(lineTop + line.ascent - ascent));
      dl->AddText(p.font, p.size, pos, p.color, p.begin, p.end);
    }
    y += line.height;
  }
}

glm::vec2 Renderer::measureText(std::string_view text, const TextStyle& style, float wrapWidth) {
  auto& d = *impl_;
  if (text.empty()) return {0, 0};
  const auto runs = d.runsFor(text, style);
  const auto lines = layout(runs, d.fonts, wrapWidth, style.wrap && wrapWidth > 0, style.lineSpacing, style.size);
  glm::vec2 size{0, 0};
  for (const auto& l : lines) {
    size.x = std::max(size.x, l.width);
    size.y += l.height;
  }
  return size;
}

void Renderer::pushClip(const Rect& rect) {
  auto& d = *impl_;
  if (!d.inFrame) return;
  ImGui::GetBackgroundDrawList()->PushClipRect(im(rect.min()), im(glm::max(rect.min(), rect.max())), true);
  ++d.clipDepth;
}

void Renderer::popClip() {
  auto& d = *impl_;
  if (!d.inFrame || d.clipDepth == 0) return;
  ImGui::GetBackgroundDrawList()->PopClipRect();
  --d.clipDepth;
}

void Renderer::endFrame() {
  auto& d = *impl_;
  if (!d.inFrame) return;
  ImGui::SetCurrentContext(d.gui);
  d.drawBatches();
  while (d.clipDepth > 0) popClip();
  d.stats.drawCalls = d.counting.drawCalls;
  d.stats.triangles = d.counting.triangles;
  if (d.overlay) d.drawOverlay();
  ImGui::Render();
  glBindFramebuffer(GL_FRAMEBUFFER, d.scene.fbo);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  d.inFrame = false;

  const glm::ivec2 s = d.present.size;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.scene.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.present.fbo);
  glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, s.x, s.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  d.haveFrame = true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.present.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const glm::ivec2 win = glm::max(d.window.drawableSize(), glm::ivec2(1));
  glViewport(0, 0, win.x, win.y);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, s.x, s.y, 0, 0, std::min(s.x, win.x), std::min(s.y, win.y), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::optional<std::string> Renderer::screenshot(const std::filesystem::path& path) {
  auto& d = *impl_;
  if (!d.haveFrame) return std::string("no frame has been drawn yet");
  const glm::ivec2 s = d.present.size;
  std::vector<unsigned char> pixels(std::size_t(s.x) * std::size_t(s.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.present.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL rows run bottom-up, PNG rows top-down; the frame is opaque whatever alpha the GUI left.
  std::vector<unsigned char> rows(pixels.size());
  const std::size_t stride = std::size_t(s.x) * 4;
  for (int y = 0; y < s.y; ++y) {
    std::memcpy(rows.data() + std::size_t(y) * stride, pixels.data() + std::size_t(s.y - 1 - y) * stride, stride);
  }
  for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
  // Written beside the target and renamed, so a reader never sees half a file.
  const auto temp = path.string() + ".part";
  if (!stbi_write_png(temp.c_str(), s.x, s.y, 4, rows.data(), int(stride))) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + path.string();
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + path.string() + ": " + ec.message();
  }
  return std::nullopt;
}

bool Renderer::overlayVisible() const { return impl_->overlay; }
void Renderer::setOverlayVisible(bool on) { impl_->overlay = on; }
FrameStats Renderer::stats() const { return impl_->stats; }
glm::vec2 Renderer::viewSize() const { return impl_->windowSize; }

std::optional<glm::vec2> Renderer::worldToScreen(glm::vec3 world) const {
  const auto& d = *impl_;
  const glm::vec4 clip = d.viewProj * glm::vec4(world, 1.0f);
  if (clip.w <= 1e-5f) return std::nullopt;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return glm::vec2((ndc.x * 0.5f + 0.5f) * d.windowSize.x, (0.5f - ndc.y * 0.5f) * d.windowSize.y);
}

}  // namespace prowl
