// Installs the hunted animals' AI package: its component types and its system.
#include "packages/wildlife/WildlifePackage.h"

#include "engine/core/Engine.h"
#include "packages/wildlife/FloatingCombatText.h"
#include "packages/wildlife/WildAgent.h"
#include "packages/wildlife/WildlifeSystem.h"

namespace prowl {

void installWildlife(Engine& engine) {
  engine.types().add<WildAgent>();
  engine.types().add<FloatingCombatText>();
  if (!engine.system<WildlifeSystem>()) engine.addSystem<WildlifeSystem>();
}

}  // namespace prowl
