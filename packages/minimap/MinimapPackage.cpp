// Installs the minimap package: its component types and its system.
#include "packages/minimap/MinimapPackage.h"

#include "engine/core/Engine.h"
#include "packages/minimap/Minimap.h"
#include "packages/minimap/MinimapItem.h"
#include "packages/minimap/MinimapSystem.h"

namespace prowl {

void installMinimap(Engine& engine) {
  engine.types().add<MinimapItem>();
  engine.types().add<Minimap>();
  if (!engine.system<MinimapSystem>()) engine.addSystem<MinimapSystem>();
}

}  // namespace prowl
