// Primitive models on the GPU. Each model is uploaded once in each of its forms (every vertex
// carries its part's slot and its coat marks); draws are gathered during the frame and drawn
// instanced: models at rest (trees, rocks, grass) in one call per model and form, posed ones one
// instance each, into the sun's shadow map (the caster form) and then lit (the coarse form when
// small on screen; things a few pixels wide, like grass, lit at their vertices).
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/model/Model.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"

namespace prowl {

struct FrameStats;
struct RenderView;

class ModelPass {
 public:
  ModelPass();
  ~ModelPass();
  ModelPass(const ModelPass&) = delete;
  ModelPass& operator=(const ModelPass&) = delete;

  // A draw whose bounding sphere is less than this many pixels in radius on the target is lit in
  // its model's coarse form: by size on screen rather than distance, so a narrow lens or a large
  // window keeps the fine coat as far as it shows.
  static constexpr float kCoarseBelowPixels = 75;

  // Gathers a draw; an empty or mismatched pose draws the model at rest (and instanced).
  void add(const std::shared_ptr<const Model>& model, const glm::mat4& world, std::span<const glm::mat4> partPose,
           const std::optional<Color>& coat, float opacity = 1);
  // Depth from the sun of every gathered model inside the light's box.
  void drawShadows(const RenderView& view, GlProgram& program, FrameStats& counting);
  // Lit, of the opaque models in view: drawn before the ground, nearest first, so the software
  // rasteriser's depth test skips the ground and the far things they hide.
  void drawOpaque(const RenderView& view, FrameStats& counting);
  // Lit, of the translucent models in view, over everything opaque; then the gathered draws are
  // forgotten.
  void drawTranslucent(const RenderView& view, FrameStats& counting);

 private:
  struct Uploaded {
    std::shared_ptr<const Model> model;  // keeps the source alive while it is cached
    // By PartForm: the mesh and its (first index, count) per group of parts; a form the model
    // lacks is left empty and the fine one serves.
    std::array<GpuMesh, 3> meshes;
    std::array<std::vector<std::pair<GLsizei, GLsizei>>, 3> chunks;
    std::vector<glm::mat4> rest;
    std::vector<glm::vec4> colors;  // per part
    std::vector<float> shades;      // per part: the coat factor, or -1 for parts that keep their colour
    bool translucent = false;
    glm::vec3 centre{0};
    float radius = 0;
  };
  struct Draw {
    Uploaded* model;
    glm::mat4 world;
    glm::vec4 coat;    // alpha < 0: none
    std::size_t pose;  // first frame in poses_, or kRest
    glm::vec3 centre;  // world bounding sphere
    float radius;
    bool mirrored;      // the world matrix turns the winding around
    bool translucent;   // the model's colours or the coat let the scene show through
    bool small;         // a detail a few pixels wide (grass, pebbles): lit at its vertices
    float distance;     // from the eye, for the order of a pass
    PartForm form;      // of this pass
    float size = 1;     // of this pass: small things shrink over the last metres of their range
    float opacity = 1;  // of the whole model
  };
  static constexpr std::size_t kRest = static_cast<std::size_t>(-1);

  Uploaded& upload(const std::shared_ptr<const Model>& model);
  // Writes the instances of the draws that pass `inside` and draws them with `program`.
  template <class Inside>
  void drawGathered(GlProgram& program, bool lit, Inside inside, FrameStats& counting);
  void drawLit(const RenderView& view, bool translucent, FrameStats& counting);
  void drawInstances(GlProgram& program, bool lit, const Uploaded& g, const glm::mat4* pose, std::size_t firstInstance,
                     std::size_t count, const Draw& look, FrameStats& counting);

  GlProgram program_;
  GlProgram vertexLit_;
  std::unordered_map<const Model*, Uploaded> models_;
  std::vector<Draw> draws_;
  std::vector<glm::mat4> poses_;  // the posed draws' frames, back to back
  std::vector<std::size_t> order_;
  std::vector<std::size_t> reordered_;                     // order_ with its instanced runs nearest first
  std::vector<std::pair<std::size_t, std::size_t>> runs_;  // (first in order_, count) of one draw call
  std::vector<float> instances_;                           // world matrix and coat per instance
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;  // bytes
};

}  // namespace prowl
