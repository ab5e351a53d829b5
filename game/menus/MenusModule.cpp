// The menus' component types: splash, main menu, settings and controls, the animal roster and its
// viewers, mode and level selection; and the library of animal info assets.
#include "game/menus/MenusModule.h"

#include "engine/core/Engine.h"
#include "game/menus/AnimalSelectionScript.h"
#include "game/menus/Animal_Info.h"
#include "game/menus/ControlsPage.h"
#include "game/menus/GameLinks.h"
#include "game/menus/IntroCover.h"
#include "game/menus/LevelSelectionScript.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/MenuSession.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/menus/PanelStage.h"
#include "game/menus/RenderAnimalInfoLibrary.h"
#include "game/menus/RenderAnimalStats.h"
#include "game/menus/RosterBackdrop.h"
#include "game/menus/SettingScript.h"
#include "game/menus/SplashLoader.h"

namespace prowl {

void installMenus(Engine& engine) {
  engine.types().add<SplashLoader>();
  engine.types().add<MainMenuScript>();
  engine.types().add<SettingScript>();
  engine.types().add<ModeSelectionScript>();
  engine.types().add<LevelSelectionScript>();
  engine.types().add<ControlsPage>();
  engine.types().add<AnimalSelectionScript>();
  engine.types().add<Animal_Info>();
  engine.types().add<RenderAnimalStats>();
  engine.types().add<PanelStage>();
  engine.types().add<RosterBackdrop>();
  engine.types().add<IntroCover>();
  engine.addSystem<MenuSession>();
  GameLinks::install(engine);
  engine.addSystem<RenderAnimalInfoLibrary>(engine.assetPath("animals"));
}

}  // namespace prowl
