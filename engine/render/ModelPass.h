// Primitive models on the GPU: each model uploaded once (every vertex carries its part's slot) and
// drawn in one call per 32 parts with the part frames and colours as uniform arrays.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"

namespace prowl {

class Model;
struct FrameStats;
struct RenderView;

class ModelPass {
 public:
  ModelPass();

  // Once per frame, before the models are drawn.
  void begin(const RenderView& view);
  void draw(const std::shared_ptr<const Model>& model, const glm::mat4& world, std::span<const glm::mat4> partPose,
            const std::optional<Color>& coat, const RenderView& view, FrameStats& counting);

 private:
  struct Uploaded {
    std::shared_ptr<const Model> model;  // keeps the source alive while it is cached
    GpuMesh mesh;
    std::vector<std::pair<GLsizei, GLsizei>> chunks;  // (first index, count) per group of parts
    glm::vec3 centre{0};
    float radius = 0;
  };
  Uploaded& upload(const std::shared_ptr<const Model>& model);

  GlProgram program_;
  std::unordered_map<const Model*, Uploaded> models_;
  std::vector<glm::mat4> partFrames_;  // scratch for one draw
  std::vector<glm::vec4> partColors_;
};

}  // namespace prowl
