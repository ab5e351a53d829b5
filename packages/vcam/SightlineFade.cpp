// Sight-line fading: each fading model's box is tested against the segment from the lens to the target.
#include "packages/vcam/SightlineFade.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/model/Model.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/ModelSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

namespace {

constexpr float kNearEnough = 10;  // metres per unit of scale that a fading model may reach from its origin

// Whether the segment a-b (model space) passes through the box, grown by `grow` on every side.
bool segmentMeetsBox(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi, glm::vec3 grow) {
  lo -= grow;
  hi += grow;
  float enter = 0, leave = 1;
  const glm::vec3 d = b - a;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-7f) {
      if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - a[axis]) / d[axis], t1 = (hi[axis] - a[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

void SightlineFade::describe(TypeBuilder<SightlineFade>& t) {
  t.name("SightlineFade");
  t.field("models", &SightlineFade::models);
  t.field("objects", &SightlineFade::objects);
  t.field("fadedOpacity", &SightlineFade::fadedOpacity);
  t.field("fadeTime", &SightlineFade::fadeTime);
  t.field("margin", &SightlineFade::margin);
  t.check([](SightlineFade& f, const ReadContext& where) {
    if (!(f.fadedOpacity >= 0 && f.fadedOpacity <= 1)) where.at("fadedOpacity").fail("an opacity from 0 to 1");
    if (!(f.fadeTime >= 0) || !std::isfinite(f.fadeTime)) where.at("fadeTime").fail("0 or more seconds");
    if (!(f.margin >= 0) || !std::isfinite(f.margin)) where.at("margin").fail("a margin of 0 or more");
  });
}

bool SightlineFade::fades(const ModelRenderer& r) const {
  if (std::find(models.begin(), models.end(), r.model) != models.end()) return true;
  for (const Transform* t = &r.transform(); t; t = t->parent())
    for (const Ref<GameObject>& o : objects)
      if (o && &o->transform() == t) return true;
  return false;
}

void SightlineFade::lateUpdate() {
  auto* system = engine().system<ModelSystem>();
  const auto* camera = getComponent<VirtualCamera>();
  if (!system || !camera) return;
  const Transform* target = camera->follow.get();
  const bool live = camera->isLive() && target;
  const glm::vec3 eye = camera->state().position;
  const glm::vec3 aim = target ? target->position() : eye;
  const float dt = engine().time().deltaTime;
  const float step = fadeTime > 0 ? (1 - fadedOpacity) * dt / fadeTime : 1;
  const float reach = glm::distance(eye, aim);
  if (pickedAt_ != system->changes()) {
    pickedAt_ = system->changes();
    fading_.clear();
    for (ModelRenderer* r : system->renderers())
      if (fades(*r)) fading_.push_back(r);
  }
  for (ModelRenderer* r : fading_) {
    bool between = false;
    // Most of them stand far from the line; only those near it are tested against their box.
    const glm::vec3 scale = glm::abs(r->transform().lossyScale());
    const float size = kNearEnough * std::max({scale.x, scale.y, scale.z, 1.0f});
    if (live && glm::distance(r->transform().position(), aim) < reach + size) {
      if (auto model = r->modelData()) {
        // In the model's own frame its box is exact; the margin is scaled back to metres.
        const glm::mat4 toLocal = r->transform().worldToLocalMatrix();
        const glm::vec3 grow = margin / glm::max(scale, glm::vec3(1e-4f));
        between = segmentMeetsBox(glm::vec3(toLocal * glm::vec4(eye, 1)), glm::vec3(toLocal * glm::vec4(aim, 1)),
                                  model->boundsMin(), model->boundsMax(), grow);
      }
    }
    const float want = between ? fadedOpacity : 1.0f;
    r->opacity = want < r->opacity ? std::max(want, r->opacity - step) : std::min(want, r->opacity + step);
  }
}

void SightlineFade::onDisable() {
  if (auto* system = engine().system<ModelSystem>())
    for (ModelRenderer* r : system->renderers())
      if (fades(*r)) r->opacity = 1;
}

}  // namespace prowl
