// The one list of the game's packages and component types.
#include "game/GameSetup.h"

#include "engine/core/Engine.h"
#include "packages/tween/TweenPackage.h"
#include "packages/vcam/VcamPackage.h"

namespace prowl {

void installGame(Engine& engine) {
  installTween(engine);
  installVcam(engine);
  (void)engine;
}

}  // namespace prowl
