// The splash: ads asked for, a default volume, then the next scene with its progress.
#include "game/menus/SplashLoader.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsPluginScript.h"
#include "game/play/PrefKeys.h"

namespace prowl {

void SplashLoader::describe(TypeBuilder<SplashLoader>& t) {
  t.name("SplashLoader");
  t.field("LoadingPanel", &SplashLoader::LoadingPanel);
  t.field("loadingbar", &SplashLoader::loadingbar);
  t.field("loadingtext", &SplashLoader::loadingtext);
  t.state("isSoundPreferenceClear", &SplashLoader::isSoundPreferenceClear);
}

void SplashLoader::onStart() {
  requestAds(true);
  Store& store = engine().require<StoreSystem>().store();
  // A stored 0 is what a missing key reads as too; a muted game starts at full volume next launch.
  if (PrefKeys::kSound.get(store) == 0 && isSoundPreferenceClear) {
    PrefKeys::kSound.set(store, 1);
    isSoundPreferenceClear = false;
  }
  requestAds(false);
  start(LoadMainMenu());
}

// The splash started on its own (tests, --scene) has no facade and asks for nothing.
void SplashLoader::requestAds(bool withBanner) {
  AdsPluginScript* ads = AdsPluginScript::Instance();
  if (!ads) return;
  ads->RequestInterstitial();
  ads->CreateAndLoadRewardedAd();
  if (withBanner) ads->RequestBannerTopRight();
}

Sequence SplashLoader::LoadMainMenu() {
  co_await seconds(kSplashTime);
  LoadingPanel->setActive(true);
  const std::shared_ptr<AsyncLoad> load = engine().scenes().loadAsync(engine().scenes().activeBuildIndex() + 1);
  while (!load->isDone) {
    loadingbar->setValue(load->progress / 0.9f * 100);
    loadingtext->text = std::to_string(static_cast<int>(std::trunc(loadingbar->value()))) + "%";
    co_await nextFrame();
  }
}

}  // namespace prowl
