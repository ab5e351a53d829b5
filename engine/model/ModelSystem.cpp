// Model pose pass.
#include "engine/model/ModelSystem.h"

#include "engine/core/Engine.h"
#include "engine/model/ModelRenderer.h"

namespace prowl {

// Registers renderers and passes the frame's delta time to those that should draw; attach replaces
// the default library with one on the engine's models path.
void ModelSystem::attach(Engine& engine) { library_ = std::make_unique<ModelLibrary>(engine.assetPath("models")); }

void ModelSystem::add(ModelRenderer& r) {
  renderers_.add(r);
  ++changes_;
}

void ModelSystem::remove(ModelRenderer& r) {
  renderers_.remove(r);
  // Counts up here too: an add followed by a remove leaves it 2 higher, so comparing counts still
  // shows a change.
  ++changes_;
}

void ModelSystem::advance(Engine& engine) {
  const float dt = engine.time().deltaTime;
  renderers_.forEach([&](ModelRenderer& r) {
    if (!r.shouldDraw()) return;
    engine.world().guarded(r, "model pose", [&] { r.advance(dt); });
  });
}

}  // namespace prowl
