// The player animal's component types.
#include "game/player/PlayerModule.h"

#include "engine/core/Engine.h"
#include "game/player/BasicRigidBodyPush.h"
#include "game/player/CheetahController.h"
#include "game/player/FlickerLight.h"
#include "game/player/FootDust.h"
#include "game/player/MouseOrbitScript.h"
#include "game/player/MoveCamera.h"
#include "game/player/PhotoMode.h"
#include "game/player/PlaneRotator.h"
#include "game/player/PlayerDamageAISystem.h"
#include "game/player/ThirdPersonController.h"
#include "game/player/UVOffset.h"
#include "game/player/lionSpac.h"

namespace prowl {

// Fills the engine's type registry with the player's controllers, its attack damage, the cameras
// and the small scene effects. Each call names a concrete component; the shared base
// PlayerCatController is not added here, since ThirdPersonController names it in its own describe.
// A type left out of this list is not registered by this call.
void installPlayer(Engine& engine) {
  engine.types().add<CheetahController>();
  engine.types().add<ThirdPersonController>();
  engine.types().add<PlayerDamageAISystem>();
  engine.types().add<BasicRigidBodyPush>();
  engine.types().add<FootDust>();
  engine.types().add<PlaneRotator>();
  engine.types().add<FlickerLight>();
  engine.types().add<UVOffset>();
  engine.types().add<MoveCamera>();
  engine.types().add<PhotoMode>();
  engine.types().add<MouseOrbitScript>();
  engine.types().add<lionSpac>();
}

}  // namespace prowl
