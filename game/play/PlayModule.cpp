// The level-play component types.
#include "game/play/PlayModule.h"

#include "engine/core/Engine.h"
#include "game/play/CoinsManager.h"
#include "game/play/EnemyDeathReport.h"
#include "game/play/GameManager.h"
#include "game/play/HealthBarScript.h"
#include "game/play/HideObject.h"
#include "game/play/ObjectiveText.h"
#include "game/play/PlayerHealth.h"
#include "game/play/PlayerTrigger.h"
#include "game/play/TargetRing.h"

namespace prowl {

// Adds the level-play component types to the engine's type registry, passing each class as a
// template argument. The list is kept by hand, so a new component of this folder needs its own
// line here and its header included above.
void installPlay(Engine& engine) {
  engine.types().add<GameManager>();
  engine.types().add<CoinsManager>();
  engine.types().add<PlayerHealth>();
  engine.types().add<PlayerTrigger>();
  engine.types().add<HealthBarScript>();
  engine.types().add<EnemyDeathReport>();
  engine.types().add<TargetRing>();
  engine.types().add<ObjectiveText>();
  engine.types().add<HideObject>();
}

}  // namespace prowl
