// Model upload, gathering, culling and instanced drawing.
#include "engine/render/ModelPass.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/model/Model.h"
#include "engine/render/RenderView.h"
#include "engine/render/ShaderSource.h"

namespace prowl {

namespace {

constexpr std::size_t kPartsPerDraw = 32;    // the model shader's arrays
constexpr std::size_t kInstanceFloats = 21;  // world matrix, coat, opacity
constexpr std::size_t kVertexFloats = 11;    // position, normal, paint, part slot
// Bounding radii (with the room left for posed parts). Small details are a model or a draw under
// kSmallDetail, so a tuft is one at any size: they are lit at their vertices, cast no shadow
// worth its cost, and are drawn only within a range. Bushes and rocks cast only near the camera,
// where their shadows read; trees and animals wherever their shadow falls into the view.
constexpr float kSmallDetail = 0.5f;
constexpr float kSmallCaster = 2.0f;
constexpr float kSmallCasterRange = 20.0f;
constexpr float kSmallDetailRange = 32.0f;
constexpr float kSmallDetailFade = 8.0f;  // the last metres of the range, where they shrink away

}  // namespace

ModelPass::ModelPass()
    : program_({shader::kVersion, shader::kLighting, shader::kModelVertex},
               {shader::kVersion, shader::kLighting, shader::kLitFragment}),
      vertexLit_({shader::kVersion, shader::kPerVertexLight, shader::kLighting, shader::kModelVertex},
                 {shader::kVertexLitFragment}) {
  glGenBuffers(1, &instanceBuffer_);
}

ModelPass::~ModelPass() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

namespace {

// Every part's mesh into one vertex array (position, normal, paint, slot) in groups of
// kPartsPerDraw parts; the (first index, count) of each group.
GpuMesh uploadParts(const std::vector<ModelPart>& parts, PartForm form,
                    std::vector<std::pair<GLsizei, GLsizei>>& chunks) {
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k % kPartsPerDraw == 0) chunks.emplace_back(GLsizei(indices.size()), 0);
    const Mesh& mesh = parts[k].meshFor(form);
    const auto base = static_cast<std::uint32_t>(vertices.size() / kVertexFloats);
    const float slot = float(k % kPartsPerDraw);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      const auto& p = mesh.positions[i];
      const auto& n = mesh.normals[i];
      const glm::vec4 paint = i < mesh.paint.size() ? mesh.paint[i] : glm::vec4(0);
      vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, paint.r, paint.g, paint.b, paint.a, slot});
    }
    for (auto idx : mesh.indices) indices.push_back(base + idx);
    chunks.back().second = GLsizei(indices.size()) - chunks.back().first;
  }
  return GpuMesh(vertices, indices, {{0, 3}, {1, 3}, {2, 4}, {3, 1}});
}

}  // namespace

ModelPass::Uploaded& ModelPass::upload(const std::shared_ptr<const Model>& model) {
  auto it = models_.find(model.get());
  if (it != models_.end()) return it->second;
  Uploaded g;
  g.model = model;
  const auto& parts = model->parts();
  for (const auto& part : parts) {
    g.colors.emplace_back(part.color.r, part.color.g, part.color.b, part.color.a);
    g.shades.push_back(part.coat ? part.shade : -1.0f);
    g.translucent = g.translucent || (part.color.a > 0 && part.color.a < 1);
  }
  for (PartForm form : {PartForm::Fine, PartForm::Coarse, PartForm::Caster}) {
    if (form == PartForm::Fine || model->hasForm(form))
      g.meshes[std::size_t(form)] = uploadParts(parts, form, g.chunks[std::size_t(form)]);
  }
  g.rest = model->restPose();
  g.centre = (model->boundsMin() + model->boundsMax()) * 0.5f;
  // Posed parts swing a little outside the rest bounds.
  g.radius = glm::length(model->boundsMax() - model->boundsMin()) * 0.5f * 1.4f + 0.05f;
  return models_.emplace(model.get(), std::move(g)).first->second;
}

void ModelPass::add(const std::shared_ptr<const Model>& model, const glm::mat4& world,
                    std::span<const glm::mat4> partPose, const std::optional<Color>& coat, float opacity) {
  if (!model || model->parts().empty()) return;
  Uploaded& g = upload(model);
  const glm::vec4 tint = coat ? glm::vec4(coat->r, coat->g, coat->b, coat->a) : glm::vec4(0, 0, 0, -1);
  Draw d{&g,
         world,
         tint,
         kRest,
         {},
         0,
         glm::determinant(glm::mat3(world)) < 0,
         g.translucent || (tint.a > 0 && tint.a < 1) || opacity < 1,
         false,
         0,
         PartForm::Fine};
  d.opacity = opacity;
  if (partPose.size() == model->parts().size()) {
    d.pose = poses_.size();
    poses_.insert(poses_.end(), partPose.begin(), partPose.end());
  }
  d.centre = glm::vec3(world * glm::vec4(g.centre, 1.0f));
  const float scale =
      std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  d.radius = g.radius * scale;
  d.small = std::min(d.radius, g.radius) < kSmallDetail;
  draws_.push_back(d);
}

void ModelPass::drawShadows(const RenderView& view, GlProgram& program, FrameStats& counting) {
  program.use();
  program.set("uViewProj", view.lightViewProj);
  const glm::vec3 fall = -view.toSun();
  const glm::vec3 eye = view.camera.position;
  drawGathered(
      program, false,
      [&](Draw& d) {
        d.distance = 0;  // depth alone: any order serves
        d.form = PartForm::Caster;
        d.size = 1;
        if (d.small || !view.lightFrustum.contains(d.centre, d.radius)) return false;
        if (d.pose == kRest && d.radius < kSmallCaster &&
            glm::dot(d.centre - eye, d.centre - eye) > kSmallCasterRange * kSmallCasterRange)
          return false;
        // Only casters whose shadow can fall into the view: the sphere, or it moved down-sun by
        // about the length of the shadow it throws.
        return view.visible(d.centre, d.radius) || view.visible(d.centre + fall * (d.radius * 2.5f), d.radius * 1.6f);
      },
      counting);
}

void ModelPass::drawOpaque(const RenderView& view, FrameStats& counting) { drawLit(view, false, counting); }

void ModelPass::drawTranslucent(const RenderView& view, FrameStats& counting) {
  drawLit(view, true, counting);
  draws_.clear();
  poses_.clear();
}

void ModelPass::drawLit(const RenderView& view, bool translucent, FrameStats& counting) {
  view.applyLighting(vertexLit_);
  view.applyLighting(program_);
  const glm::vec3 eye = view.camera.position;
  drawGathered(
      program_, true,
      [&](Draw& d) {
        if (d.translucent != translucent) return false;
        // Small details (grass, pebbles) are not drawn beyond a fixed range; over its last metres
        // they shrink toward their foot, so they sink away rather than pop.
        const float distance = glm::distance(d.centre, eye);
        d.size = 1;
        if (d.small) {
          if (distance > kSmallDetailRange) return false;
          d.size = std::min(1.0f, (kSmallDetailRange - distance) / kSmallDetailFade);
        }
        // What shows through is drawn farthest first, so nearer layers blend over it.
        d.distance = translucent ? -distance : distance;
        const float pixels =
            d.radius * view.projection[1][1] * 0.5f * float(view.drawable.y) / std::max(distance, 0.01f);
        d.form = pixels < kCoarseBelowPixels ? PartForm::Coarse : PartForm::Fine;
        return view.visible(d.centre, d.radius);
      },
      counting);
}

template <class Inside>
void ModelPass::drawGathered(GlProgram& program, bool lit, Inside inside, FrameStats& counting) {
  order_.clear();
  for (std::size_t i = 0; i < draws_.size(); ++i) {
    if (inside(draws_[i])) order_.push_back(i);
  }
  if (order_.empty()) return;
  // Models at rest grouped by model and form, so each group is one instanced draw, nearest first
  // within a group; then the groups and the posed ones by their nearest member, so what is near
  // (the player's cat, the grass at its feet) hides what is behind before it is shaded.
  std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    const Draw &x = draws_[a], &y = draws_[b];
    const bool xp = x.pose != kRest, yp = y.pose != kRest;
    if (xp != yp) return yp;
    if (!xp && x.model != y.model) return x.model < y.model;
    if (!xp && x.mirrored != y.mirrored) return y.mirrored;
    if (!xp && x.form != y.form) return x.form < y.form;
    if (x.small != y.small) return y.small;
    if (x.distance != y.distance) return x.distance < y.distance;
    return a < b;
  });
  runs_.clear();
  for (std::size_t k = 0; k < order_.size();) {
    const Draw& first = draws_[order_[k]];
    std::size_t n = 1;
    if (first.pose == kRest) {
      while (k + n < order_.size() && draws_[order_[k + n]].pose == kRest &&
             draws_[order_[k + n]].model == first.model && draws_[order_[k + n]].mirrored == first.mirrored &&
             draws_[order_[k + n]].form == first.form && draws_[order_[k + n]].small == first.small)
        ++n;
    }
    runs_.emplace_back(k, n);
    k += n;
  }
  std::stable_sort(runs_.begin(), runs_.end(), [&](const auto& a, const auto& b) {
    return draws_[order_[a.first]].distance < draws_[order_[b.first]].distance;
  });
  reordered_.clear();
  for (auto& [k, n] : runs_) {
    const std::size_t at = reordered_.size();
    reordered_.insert(reordered_.end(), order_.begin() + long(k), order_.begin() + long(k + n));
    k = at;
  }
  instances_.clear();
  for (std::size_t i : reordered_) {
    const Draw& d = draws_[i];
    // Shrunk toward the model's origin, its foot.
    const glm::mat4 world = d.size == 1 ? d.world : d.world * glm::scale(glm::mat4(1.0f), glm::vec3(d.size));
    instances_.insert(instances_.end(), glm::value_ptr(world), glm::value_ptr(world) + 16);
    instances_.insert(instances_.end(), {d.coat.r, d.coat.g, d.coat.b, d.coat.a, d.opacity});
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const std::size_t bytes = instances_.size() * sizeof(float);
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  // Fresh storage for each pass: the shadow pass's instances may still be read while the lit
  // pass's are written, and the driver need not wait for them.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());

  GlProgram* current = nullptr;
  for (const auto& [k, n] : runs_) {
    const Draw& first = draws_[reordered_[k]];
    GlProgram& p = lit && first.small ? vertexLit_ : program;
    if (&p != current) p.use();
    current = &p;
    const glm::mat4* pose = first.pose == kRest ? first.model->rest.data() : &poses_[first.pose];
    drawInstances(p, lit, *first.model, pose, k, n, first, counting);
  }
  glBindVertexArray(0);
}

void ModelPass::drawInstances(GlProgram& program, bool lit, const Uploaded& g, const glm::mat4* pose,
                              std::size_t firstInstance, std::size_t count, const Draw& look, FrameStats& counting) {
  const std::size_t form = g.meshes[std::size_t(look.form)].vao() ? std::size_t(look.form) : 0;
  const bool translucent = lit && look.translucent, mirrored = look.mirrored;
  const auto& chunks = g.chunks[form];
  glBindVertexArray(g.meshes[form].vao());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const GLsizei stride = GLsizei(kInstanceFloats * sizeof(float));
  const std::size_t base = firstInstance * kInstanceFloats * sizeof(float);
  for (GLuint c = 0; c < 5; ++c) {
    glEnableVertexAttribArray(4 + c);
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    glVertexAttribDivisor(4 + c, 1);
  }
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 20 * sizeof(float)));
  glVertexAttribDivisor(9, 1);
  // A mirroring matrix turns the winding around; keep the outside facing out.
  glFrontFace(mirrored ? GL_CCW : GL_CW);
  if (translucent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  const std::size_t parts = g.rest.size();
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const auto [first, indexCount] = chunks[c];
    if (indexCount == 0) continue;
    const std::size_t begin = c * kPartsPerDraw, n = std::min(parts, begin + kPartsPerDraw) - begin;
    glUniformMatrix4fv(program.at("uParts"), GLsizei(n), GL_FALSE, glm::value_ptr(pose[begin]));
    if (lit) {
      glUniform4fv(program.at("uColors"), GLsizei(n), glm::value_ptr(g.colors[begin]));
      glUniform1fv(program.at("uShade"), GLsizei(n), &g.shades[begin]);
    }
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)),
                            GLsizei(count));
    ++counting.drawCalls;
    counting.triangles += long(indexCount / 3) * long(count);
  }
  if (translucent) glDisable(GL_BLEND);
}

}  // namespace prowl
