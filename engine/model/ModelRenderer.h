// Draws a model from assets/models on its object, posed procedurally from the nearest Animator on
// the object or above it: legs swing with its speed parameter, named states bend the body.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/model/ModelPose.h"
#include "engine/scene/ReadContext.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Animator;
class ModelSystem;

// An optional colour in data: null or absent means none, otherwise a colour as everywhere else.
template <>
struct FieldCodec<std::optional<Color>> {
  static Json write(const std::optional<Color>& v);
  static void read(const Json& j, std::optional<Color>& v, const ReadContext& c);
  static void copy(const std::optional<Color>& s, std::optional<Color>& d, const CopyContext&) { d = s; }
};

class ModelRenderer : public Component {
 public:
  static void describe(TypeBuilder<ModelRenderer>& t);
  ~ModelRenderer() override;

  std::string model;           // assets/models/<model>.json
  std::optional<Color> color;  // replaces the colour of the model's coat parts
  bool visible = true;
  float opacity = 1;  // below 1 the scene shows through the whole model (a crown faded out of the way)
  std::string speedParameter = "Speed";  // the Animator float that drives the stride
  float speedScale = 1;                  // metres per second per unit of that parameter

  // The loaded model, or null when `model` is empty or cannot be loaded (the reason is logged once).
  std::shared_ptr<const Model> modelData();
  // Part frames in model space for this frame (the rest pose until the first advance).
  const std::vector<glm::mat4>& partMatrices();
  const ModelPose* pose() const { return pose_.get(); }
  // What the pose shows now, for automation and tests ("None", "Howl", "Dead" ...).
  std::string poseAction() const;
  bool shouldDraw() const;

  // Frame step 7, from the model system: reads the animator and advances the pose.
  void advance(float dt);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void unregister();
  bool ensureModel();
  Animator* findAnimator();
  bool animatorChainUnchanged() const;
  PoseDrive driveFrom(Animator& animator) const;

  std::unique_ptr<ModelPose> pose_;
  std::string loaded_;  // the model name last tried
  bool failed_ = false;
  ModelSystem* system_ = nullptr;  // while registered
  // The animator lookup, kept until the objects from here up to it are reparented or gain or lose
  // components: each level with its object's component count at the time of the lookup.
  std::vector<std::pair<const Transform*, std::size_t>> animatorChain_;
  Ref<Animator> animator_;
  bool animatorKnown_ = false;
  bool hadAnimator_ = false;
};

}  // namespace prowl
