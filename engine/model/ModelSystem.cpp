// Model pose pass.
#include "engine/model/ModelSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/model/ModelRenderer.h"

namespace prowl {

void ModelSystem::attach(Engine& engine) { library_ = std::make_unique<ModelLibrary>(engine.assetPath("models")); }

void ModelSystem::add(ModelRenderer& r) {
  if (std::find(renderers_.begin(), renderers_.end(), &r) == renderers_.end()) renderers_.push_back(&r);
}

void ModelSystem::remove(ModelRenderer& r) {
  auto it = std::find(renderers_.begin(), renderers_.end(), &r);
  if (it == renderers_.end()) return;
  if (advancing_)
    *it = nullptr;
  else
    renderers_.erase(it);
}

std::vector<ModelRenderer*> ModelSystem::renderers() const {
  std::vector<ModelRenderer*> out;
  out.reserve(renderers_.size());
  for (auto* r : renderers_)
    if (r) out.push_back(r);
  return out;
}

void ModelSystem::advance(Engine& engine) {
  const float dt = engine.time().deltaTime;
  advancing_ = true;
  const std::size_t n = renderers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    ModelRenderer* r = renderers_[i];
    if (!r || !r->shouldDraw()) continue;
    engine.world().guarded(*r, "model pose", [&] { r->advance(dt); });
  }
  advancing_ = false;
  std::erase(renderers_, nullptr);
}

}  // namespace prowl
