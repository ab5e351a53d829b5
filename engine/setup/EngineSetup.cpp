// The one list of engine modules; each line registers a module's types and adds its system.
#include "engine/setup/EngineSetup.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"

namespace prowl {

void installEngineModules(Engine& engine) {
  installAudio(engine);
  (void)engine;
}

}  // namespace prowl
