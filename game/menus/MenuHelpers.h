// Small things every menu controller does: the hub's click sounds, an interstitial when the facade
// is there, and opening a web or store address.
#pragma once

#include <string>

namespace prowl {

class Engine;

class MenuHelpers {
 public:
  // Silent when the scene has no sound hub.
  static void click();
  static void settingsClick();
  // Asks the facade for an interstitial when there is one (a menu started on its own has none).
  static void interstitial();
  // Opens the address with the platform's handler; a refusal goes to the log.
  static void openUrl(Engine& engine, const std::string& url);
};

}  // namespace prowl
