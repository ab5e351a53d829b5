// Installs the model module.
#include "engine/model/ModelModule.h"

#include "engine/core/Engine.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/ModelScatter.h"
#include "engine/model/ModelSystem.h"

namespace prowl {

// Makes the model component types known to an engine's registry and gives the engine a model
// system.
void registerModelTypes(TypeRegistry& types) {
  types.add<ModelRenderer>();
  types.add<ModelScatter>();
}

void installModel(Engine& engine) {
  registerModelTypes(engine.types());
  // Installing again must not add a second system.
  if (!engine.system<ModelSystem>()) engine.addSystem<ModelSystem>();
}

}  // namespace prowl
