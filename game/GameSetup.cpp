// The one list of the game's packages and component types.
#include "game/GameSetup.h"

#include "engine/core/Engine.h"

namespace prowl {

void installGame(Engine& engine) {
  (void)engine;
}

}  // namespace prowl
