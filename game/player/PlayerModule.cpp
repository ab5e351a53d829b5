// The player animal's component types.
#include "game/player/PlayerModule.h"

#include "engine/core/Engine.h"
#include "game/player/CheetahController.h"
#include "game/player/PlayerDamageAISystem.h"
#include "game/player/ThirdPersonController.h"
#include "game/presentation/AudioScript.h"

namespace prowl {

void installPlayer(Engine& engine) {
  engine.types().add<CheetahController>();
  engine.types().add<ThirdPersonController>();
  engine.types().add<PlayerDamageAISystem>();
  engine.types().add<AudioScript>();
}

}  // namespace prowl
