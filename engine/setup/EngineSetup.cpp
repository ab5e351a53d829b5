// The one list of engine modules; each line registers a module's types and adds its system.
#include "engine/setup/EngineSetup.h"

#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/DisplaySettings.h"
#include "engine/core/Engine.h"
#include "engine/fx/FxModule.h"
#include "engine/input/InputModule.h"
#include "engine/model/ModelModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/UiModule.h"

namespace prowl {

void installEngineModules(Engine& engine) {
  installAudio(engine);
  installAnim(engine);
  installFx(engine);
  installStore(engine);
  installInput(engine);
  installUi(engine);
  installModel(engine);
  installPhysics(engine);
  installNav(engine);
  engine.addSystem<DisplaySettings>();
}

}  // namespace prowl
