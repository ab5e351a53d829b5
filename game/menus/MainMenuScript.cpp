// The main menu: balance, Play, quit, settings, rewarded coins, privacy and links.
#include "game/menus/MainMenuScript.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/DisplaySettings.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsPluginScript.h"
#include "game/menus/MenuHelpers.h"
#include "game/menus/MenuLoading.h"
#include "game/play/PrefKeys.h"

namespace prowl {

// Runs the main menu panel: it shows the stored balance, answers the buttons, and hands the screen
// to the next panel behind a loading overlay. Balance and volume live in the store, so the methods
// read or write them there instead of keeping copies. Play starts a timed sequence that moves the
// bar, while fixedUpdate turns the bar's value into the label. Rewarded coins come back through a
// listener held between onEnable and onDisable, and ad calls are skipped when there is no facade.
void MainMenuScript::describe(TypeBuilder<MainMenuScript>& t) {
  using M = MainMenuScript;
  t.name("MainMenuScript");
  t.field("nextPanel", &M::nextPanel);
  t.field("exitpanel", &M::exitpanel);
  t.field("settingspanel", &M::settingspanel);
  t.field("loadingpanel", &M::loadingpanel);
  t.field("loadingbar", &M::loadingbar);
  t.field("loadingPercentageText", &M::loadingPercentageText);
  t.field("totalEarningTxt", &M::totalEarningTxt);
  t.field("timeToLoad", &M::timeToLoad);
  t.op("PlayButton", &M::PlayButton);
  t.op("Exitbtn", &M::Exitbtn);
  t.op("YesButton", &M::YesButton);
  t.op("NoButton", &M::NoButton);
  t.op("SettingsButton", &M::SettingsButton);
  t.op("OpenPrivacyPolicy", &M::OpenPrivacyPolicy);
  t.op("OpenURL", &M::OpenURL);
  t.op("showadd", &M::showadd);
  t.op("GiveReward", &M::GiveReward);
  t.op("ShowInterstitialAds", &M::ShowInterstitialAds);
  t.op("DoLoadingAnimation", &M::DoLoadingAnimation);
}

void MainMenuScript::onEnable() {
  keepScreenAwake();
  AudioListener::setVolume(engine(), PrefKeys::kSound.get(engine().require<StoreSystem>().store()));
  // The listener captures this, so its id is kept for onDisable to remove; left registered, it
  // could call into a menu that is gone, and a second enable would pay the reward twice.
  if (AdsPluginScript* ads = AdsPluginScript::Instance())
    rewardListener_ = ads->onRewardedAdComplete.addListener([this] { GiveReward(); });
}

void MainMenuScript::onDisable() {
  // An id of 0 stands for no registration: it covers a menu enabled without a facade, and the
  // reset below makes a repeated disable do nothing.
  if (AdsPluginScript* ads = AdsPluginScript::Instance(); ads && rewardListener_)
    ads->onRewardedAdComplete.removeListener(rewardListener_);
  rewardListener_ = 0;
}

// The time scale goes back to 1 here because the wait in panelTransition counts scaled time; at 0,
// Play would leave the loading overlay up.
void MainMenuScript::onStart() {
  keepScreenAwake();
  // The menu started on its own (tests, --scene) has no facade: no ads, the menu still works.
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) {
    ads->ShowInterstitial();
    ads->RequestBannerTopRight();
  }
  // Gameplay may have left time stopped (pause, set-up) when it came home.
  engine().time().timeScale = 1;
}

void MainMenuScript::update() {
  // Held, not pressed: the quit panel is asked for every frame the back key stays down.
  if (engine().require<InputSystem>().input().getKey(Key::Escape)) Exitbtn();
  // Read again on every update, so coins added by GiveReward appear without a call to refresh the
  // label.
  totalEarningTxt->text = std::to_string(PrefKeys::kTotalEarning.get(engine().require<StoreSystem>().store()));
}

void MainMenuScript::fixedUpdate() { loadingPercentageText->text = MenuLoading::percentLabel(loadingbar->value()); }

// A menu is read without touching anything: the display must not sleep over it.
void MainMenuScript::keepScreenAwake() {
  if (auto* display = engine().system<DisplaySettings>()) display->setKeepScreenAwake(true);
}

void MainMenuScript::PlayButton() {
  MenuHelpers::interstitial();
  ShowInterstitialAds();
  MenuHelpers::click();
  // The overlay goes up before the sequence starts, and panelTransition takes it down at the end.
  loadingpanel->setActive(true);
  start(WaitForLoading(nextPanel));
}

void MainMenuScript::Exitbtn() {
  MenuHelpers::click();
  ShowInterstitialAds();
  exitpanel->setActive(true);
}

void MainMenuScript::YesButton() {
  MenuHelpers::click();
  engine().requestQuit();
}

void MainMenuScript::NoButton() {
  MenuHelpers::click();
  exitpanel->setActive(false);
}

void MainMenuScript::SettingsButton() {
  MenuHelpers::settingsClick();
  settingspanel->setActive(true);
}

void MainMenuScript::OpenPrivacyPolicy() {
  MenuHelpers::click();
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowPrivacyDialog();
}

void MainMenuScript::OpenURL(std::string url) {
  MenuHelpers::click();
  MenuHelpers::openUrl(engine(), url);
}

// Pays nothing itself: the coins follow when onRewardedAdComplete fires and the listener calls
// GiveReward.
void MainMenuScript::showadd() {
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowRewardedAd();
}

void MainMenuScript::GiveReward() { PrefKeys::addToBalance(engine().require<StoreSystem>().store(), kRewardCoins); }

void MainMenuScript::ShowInterstitialAds() { MenuHelpers::interstitial(); }

void MainMenuScript::DoLoadingAnimation(GameObject* gameObjectToActivate) {
  start(WaitForLoading(Ref<GameObject>(gameObjectToActivate)));
}

Sequence MainMenuScript::WaitForLoading(Ref<GameObject> objectToActivate) {
  // OwnPanelFirst makes this menu's object change before the target once the bar is full.
  co_await MenuLoading::panelTransition(engine(), loadingbar, timeToLoad, Ref<GameObject>(&gameObject()),
                                        objectToActivate, loadingpanel, MenuLoading::Order::OwnPanelFirst);
}

}  // namespace prowl
