// Installs the navigation module: its component types and the navigation system.
#include "engine/nav/NavModule.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavigationSystem.h"

namespace prowl {

void installNav(Engine& engine) {
  engine.types().add<NavMeshAgent>();
  engine.types().add<NavMeshSettings>();
  if (!engine.system<NavigationSystem>()) engine.addSystem<NavigationSystem>();
}

}  // namespace prowl
