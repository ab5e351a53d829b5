// The player animal's component types.
#include "game/player/PlayerModule.h"

#include "engine/core/Engine.h"
#include "game/player/CheetahController.h"
#include "game/player/MouseOrbitScript.h"
#include "game/player/PlayerDamageAISystem.h"
#include "game/player/lionSpac.h"
#include "game/presentation/AudioScript.h"

namespace prowl {

void installPlayer(Engine& engine) {
  engine.types().add<CheetahController>();
  engine.types().add<PlayerDamageAISystem>();
  engine.types().add<MouseOrbitScript>();
  engine.types().add<lionSpac>();
  engine.types().add<AudioScript>();
}

}  // namespace prowl
