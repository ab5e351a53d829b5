// The game's ad types and settings.
#include "game/ads/AdsModule.h"

#include "engine/core/Engine.h"
#include "game/ads/AdOffer.h"
#include "game/ads/AdsPluginScript.h"
#include "game/ads/DemoScene.h"
#include "game/ads/MedaitionSetting.h"

namespace prowl {

// Passes one settings file to two static loaders before registering the three component types, so
// a file that fails to load ends the install with none added.
void installAds(Engine& engine) {
  const auto settings = engine.assetPath("config/ads.json");
  MedaitionSetting::load(settings);
  AdsPluginScript::loadPrivacyLinks(settings);
  engine.types().add<AdsPluginScript>();
  engine.types().add<DemoScene>();
  engine.types().add<AdOffer>();
}

}  // namespace prowl
