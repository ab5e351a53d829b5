// Primitive models on the GPU. Each model is uploaded once, in its fine form and, when it has one,
// its coarse form (every vertex carries its part's slot and its coat marks); draws are gathered
// during the frame and drawn instanced: models at rest (trees, rocks, grass) in one call per model
// and form, posed ones one instance each, into the sun's shadow map (coarse) and then lit (coarse
// when small on screen).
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
  ~ModelPass();
  ModelPass(const ModelPass&) = delete;
  ModelPass& operator=(const ModelPass&) = delete;

  // A draw whose bounding sphere is less than this many pixels in radius on the target is lit in
  // its model's coarse form: by size on screen rather than distance, so a narrow lens or a large
  // window keeps the fine coat as far as it shows.
  static constexpr float kCoarseBelowPixels = 75;

  // Gathers a draw; an empty or mismatched pose draws the model at rest (and instanced).
  void add(const std::shared_ptr<const Model>& model, const glm::mat4& world, std::span<const glm::mat4> partPose,
           const std::optional<Color>& coat);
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
    GpuMesh mesh;
    std::vector<std::pair<GLsizei, GLsizei>> chunks;  // (first index, count) per group of parts
    GpuMesh coarseMesh;  // the coarse form for small draws and the sun's depth pass; empty when none
    std::vector<std::pair<GLsizei, GLsizei>> coarseChunks;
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
    bool mirrored;     // the world matrix turns the winding around
    bool translucent;  // the model's colours or the coat let the scene show through
    float distance;    // from the eye, for the order of a pass
    bool coarse;       // drawn in the model's coarse form in this pass (when it has one)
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
  std::unordered_map<const Model*, Uploaded> models_;
  std::vector<Draw> draws_;
  std::vector<glm::mat4> poses_;  // the posed draws' frames, back to back
  std::vector<std::size_t> order_;
  std::vector<float> instances_;  // world matrix and coat per instance
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;  // bytes
};

}  // namespace prowl
