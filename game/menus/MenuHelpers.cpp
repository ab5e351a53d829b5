// The menus' click sounds, interstitials and links.
#include "game/menus/MenuHelpers.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsPluginScript.h"
#include "game/presentation/AudioScript.h"
#include "packages/consent/UrlOpener.h"

namespace prowl {

// Gives the menu controllers one place for click sounds, interstitials and links. It keeps no
// state: the sound hub, the ads facade and the address opener are looked up at each call, and a
// missing one never stops the menu.
void MenuHelpers::click() { AudioScript::playIfPresent(&AudioScript::PlayClickSound); }

void MenuHelpers::settingsClick() { AudioScript::playIfPresent(&AudioScript::PlaySettingButtonClickSound); }

void MenuHelpers::interstitial() {
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowInterstitial();
}

void MenuHelpers::openUrl(Engine& engine, const std::string& url) {
  UrlOpener* opener = engine.system<UrlOpener>();
  if (!opener) {
    engine.log().error("Menus: no address opener to open " + url);
    return;
  }
  // A returned value is the reason for a refusal; an empty result logs nothing.
  if (auto refused = opener->open(url)) engine.log().error("Menus: the link was not opened: " + *refused);
}

}  // namespace prowl
