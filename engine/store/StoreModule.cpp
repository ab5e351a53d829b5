// Installs the store module: the persistent store system.
#include "engine/store/StoreModule.h"

#include "engine/core/Engine.h"
#include "engine/store/StoreSystem.h"

namespace prowl {

void installStore(Engine& engine) {
  if (!engine.system<StoreSystem>()) engine.addSystem<StoreSystem>();
}

}  // namespace prowl
