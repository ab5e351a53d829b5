// The menus' component types: splash, main menu, settings and controls, mode and level selection.
#include "game/menus/MenusModule.h"

#include "engine/core/Engine.h"
#include "game/menus/ControlsPage.h"
#include "game/menus/LevelSelectionScript.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/ModeSelectionScript.h"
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
}

}  // namespace prowl
