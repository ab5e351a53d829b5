// The animal AI component types, and the billboard their health bars turn with.
#include "game/ai/AiModule.h"

#include "engine/core/Engine.h"
#include "game/ai/AttackingEnemy.h"
#include "game/ai/EnemyMover.h"
#include "game/ai/NavmeshMovement.h"
#include "game/ai/WorldHealthBar.h"
#include "game/player/BillBoardScript.h"

namespace prowl {

void installAi(Engine& engine) {
  engine.types().add<NavmeshMovement>();
  engine.types().add<AttackingEnemy>();
  engine.types().add<EnemyMover>();
  engine.types().add<BillBoardScript>();
  engine.types().add<WorldHealthBar>();
}

}  // namespace prowl
