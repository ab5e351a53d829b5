// The companion's and the cut-scene's component types.
#include "game/ai/CompanionModule.h"

#include "engine/core/Engine.h"
#include "game/ai/CoplayerAttack.h"
#include "game/ai/CutSceneTimeline.h"
#include "game/ai/PlayerTriggerAI.h"
#include "game/ai/ThirdPersonControllerAI.h"
#include "game/ai/TigerMovementCutScene.h"

namespace prowl {

// Makes the companion's fight, following and cut-scene behaviours known to the engine by adding
// each component type to its type registry; a new companion component needs its own line here.
void installCompanion(Engine& engine) {
  engine.types().add<ThirdPersonControllerAI>();
  engine.types().add<CoplayerAttack>();
  engine.types().add<PlayerTriggerAI>();
  engine.types().add<TigerMovementCutScene>();
  engine.types().add<CutSceneTimeline>();
}

}  // namespace prowl
