// The one list of the game's packages and component types.
#include "game/GameSetup.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsModule.h"
#include "game/ai/AiModule.h"
#include "game/ai/CompanionModule.h"
#include "game/menus/MenusModule.h"
#include "game/menus/SettingScript.h"
#include "game/play/PlayModule.h"
#include "game/player/PlayerModule.h"
#include "game/presentation/PresentationModule.h"
#include "packages/adsdk/AdsdkAutomation.h"
#include "packages/adsdk/AdsdkPackage.h"
#include "packages/consent/ConsentPackage.h"
#include "packages/minimap/MinimapPackage.h"
#include "packages/touch/TouchPackage.h"
#include "packages/tween/TweenPackage.h"
#include "packages/vcam/VcamPackage.h"
#include "packages/wildlife/WildlifePackage.h"

namespace prowl {

void installGame(Engine& engine) {
  installTouch(engine);
  installTween(engine);
  installVcam(engine);
  installWildlife(engine);
  installMinimap(engine);
  installAdsdk(engine);
  installConsent(engine);
  installAds(engine);
  installPresentation(engine);
  installPlayer(engine);
  installCompanion(engine);
  installPlay(engine);
  installAi(engine);
  installMenus(engine);
  // The player's display choices hold from the first frame, not only once the settings are opened.
  SettingScript::applyStored(engine);
}

void addGameAutomation(Automation& automation, Engine& engine) { addAdsdkAutomation(automation, engine); }

}  // namespace prowl
