// Model renderer: loading through the model system, animator reading and pose advance.
#include "engine/model/ModelRenderer.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/model/ModelSystem.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

Json FieldCodec<std::optional<Color>>::write(const std::optional<Color>& v) {
  return v ? FieldCodec<Color>::write(*v) : Json(nullptr);
}

// Null clears the override. Otherwise the colour is read into a local first, so `v` keeps its old
// value if the colour codec throws.
void FieldCodec<std::optional<Color>>::read(const Json& j, std::optional<Color>& v, const ReadContext& c) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  Color color;
  FieldCodec<Color>::read(j, color, c);
  v = color;
}

namespace {

// Animals driven by navigation write a normalised "speed" (0 standing, 0.5 walking, 1 running).
constexpr const char* kNormalisedSpeed = "speed";
// Matches the gait thresholds in ModelPose::update: 0.5 becomes 2.5 m/s, just below the 2.6 where
// running starts to blend in, and 1 becomes 5 m/s, past the 4.6 where it is full.
constexpr float kNormalisedSpeedScale = 5;

// Checks that the parameter exists and is a Float before asking for its value. A false result lets
// driveFrom try another source.
bool readFloat(const AnimatorStateMachine& sm, std::string_view name, float& out) {
  const int i = sm.controller().findParameter(name);
  if (i < 0 || sm.controller().parameters()[std::size_t(i)].type != AnimatorParameterType::Float) return false;
  return sm.getFloat(name, out) == AnimatorParamStatus::Ok;
}

bool readBool(const AnimatorStateMachine& sm, std::string_view name) {
  const int i = sm.controller().findParameter(name);
  if (i < 0 || sm.controller().parameters()[std::size_t(i)].type != AnimatorParameterType::Bool) return false;
  bool b = false;
  return sm.getBool(name, b) == AnimatorParamStatus::Ok && b;
}

}  // namespace

void ModelRenderer::describe(TypeBuilder<ModelRenderer>& t) {
  t.name("ModelRenderer");
  t.field("model", &ModelRenderer::model);
  t.field("color", &ModelRenderer::color);
  t.field("visible", &ModelRenderer::visible);
  t.field("opacity", &ModelRenderer::opacity);
  t.field("speedParameter", &ModelRenderer::speedParameter);
  t.field("speedScale", &ModelRenderer::speedScale);
  t.property("poseAction", &ModelRenderer::poseAction);
  t.op("SetColor", [](ModelRenderer& r, Color c) { r.color = c; });
  t.op("ClearColor", [](ModelRenderer& r) { r.color.reset(); });
  // A scene naming a model that cannot be loaded is refused with the reason.
  t.check([](ModelRenderer& r, const ReadContext& where) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(r.opacity >= 0 && r.opacity <= 1)) where.at("opacity").fail("an opacity from 0 to 1");
    if (r.model.empty() || !where.engine) return;
    auto* models = where.engine->system<ModelSystem>();
    std::string error;
    if (models && !models->library().find(r.model, &error))
      where.at("model").fail("a model of assets/models (" + error + ")");
  });
}

ModelRenderer::~ModelRenderer() { unregister(); }

void ModelRenderer::onEnable() {
  if (auto* s = engine().system<ModelSystem>()) {
    s->add(*this);
    system_ = s;
  }
  ensureModel();
}

void ModelRenderer::onDisable() { unregister(); }
void ModelRenderer::onDestroy() { unregister(); }

// Reached from disable, destroy and the destructor. Clearing `system_` makes every call after the
// first do nothing.
void ModelRenderer::unregister() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

bool ModelRenderer::shouldDraw() const { return visible && isActiveAndEnabled() && !model.empty(); }

bool ModelRenderer::ensureModel() {
  if (model == loaded_) return pose_ != nullptr;
  // The name is recorded before the load is tried, so a failure is remembered as well: later calls
  // return false at the top without logging again until `model` changes.
  loaded_ = model;
  pose_.reset();
  failed_ = false;
  if (model.empty()) return false;
  auto* s = engine().system<ModelSystem>();
  if (!s) {
    engine().log().error("ModelRenderer on " + gameObject().path() + ": the model module is not installed");
    failed_ = true;
    return false;
  }
  std::string error;
  auto m = s->library().find(model, &error);
  if (!m) {
    engine().log().error("ModelRenderer on " + gameObject().path() + ": model '" + model +
                         "' cannot be loaded: " + error);
    failed_ = true;
    return false;
  }
  pose_ = std::make_unique<ModelPose>(std::move(m));
  return true;
}

std::shared_ptr<const Model> ModelRenderer::modelData() { return ensureModel() ? pose_->model() : nullptr; }

// The empty list is static because a reference is returned. A reference into the pose lasts only
// until a changed `model` name makes ensureModel drop that pose.
const std::vector<glm::mat4>& ModelRenderer::partMatrices() {
  static const std::vector<glm::mat4> kNone;
  return ensureModel() ? pose_->parts() : kNone;
}

// Does not trigger a load. An action is reported once its weight passes 0.5, which from zero takes
// about 0.07 s at the usual blend rate of 10.
std::string ModelRenderer::poseAction() const { return pose_ ? poseActionName(pose_->dominantAction()) : "None"; }

bool ModelRenderer::animatorChainUnchanged() const {
  const Transform* t = &transform();
  for (const auto& [level, count] : animatorChain_) {
    // The live walk is compared with the stored pointer before anything is dereferenced, so a
    // stored level that no longer exists is never followed. The component count reveals an
    // Animator added at a level that had none.
    if (t != level || t->gameObject().components().size() != count) return false;
    t = t->parent();
  }
  // Without an animator the whole chain to the root was walked: a new parent would add levels.
  return hadAnimator_ || t == nullptr;
}

// Caches a failed search as well as a found animator, so a model without one does not search its
// ancestors every frame.
Animator* ModelRenderer::findAnimator() {
  if (animatorKnown_ && animatorChainUnchanged()) {
    Animator* a = animator_.get();
    // An animator destroyed since the lookup empties the reference: look again.
    if (a || !hadAnimator_) return a;
  }
  animatorChain_.clear();
  animator_ = nullptr;
  animatorKnown_ = true;
  hadAnimator_ = false;
  // The model often sits on a child of the object whose controller drives the animator.
  for (Transform* t = &transform(); t; t = t->parent()) {
    // Recorded before the test, so the level that holds the animator is watched too; levels above
    // it cannot change the result.
    animatorChain_.emplace_back(t, t->gameObject().components().size());
    if (auto* a = t->gameObject().getComponent<Animator>()) {
      animator_ = a;
      hadAnimator_ = true;
      return a;
    }
  }
  return nullptr;
}

PoseDrive ModelRenderer::driveFrom(Animator& animator) const {
  PoseDrive d;
  AnimatorStateMachine* sm = animator.stateMachine();
  if (!sm) return d;
  float s = 0;
  if (readFloat(*sm, speedParameter, s)) {
    d.speed = s * speedScale;
  } else if (speedParameter == "Speed" && readFloat(*sm, kNormalisedSpeed, s)) {
    d.speed = s * kNormalisedSpeedScale;
  }
  const auto& state = sm->currentState();
  d.action = ModelPose::actionForState(state.name);
  const float t = sm->normalizedTime();
  // At a normalized time of 2.3 a looping state gives 0.3, while a one-shot state stays at 1.
  d.progress = state.loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
  if (sm->isInTransition()) {
    // Blending toward an action already shows it, from its start.
    const PoseAction next = ModelPose::actionForState(sm->nextStateName());
    // A next state that names no action leaves the current one showing until the transition ends.
    if (next != PoseAction::None && next != d.action) {
      d.action = next;
      d.progress = 0;
    }
  }
  // The flags count only when the state names gave no action, and eating wins over jumping.
  if (d.action == PoseAction::None) {
    if (readBool(*sm, "Eating"))
      d.action = PoseAction::Eat;
    else if (readBool(*sm, "Jump") || readBool(*sm, "FreeFall"))
      d.action = PoseAction::Jump;
  }
  return d;
}

void ModelRenderer::advance(float dt) {
  // Rocks, trees and blocks have nothing to pose: no animator lookup, no pose update.
  if (!ensureModel() || !pose_->animated()) return;
  PoseDrive drive;
  // With no active animator the default drive goes in, so the pose eases back to standing instead
  // of freezing.
  if (Animator* a = findAnimator(); a && a->isActiveAndEnabled()) drive = driveFrom(*a);
  pose_->update(drive, dt);
}

}  // namespace prowl
