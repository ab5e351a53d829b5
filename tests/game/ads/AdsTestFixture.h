// A game engine with the ads and consent packages and the ad facade's types, on either platform.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/ads/AdsModule.h"
#include "game/ads/AdsPluginScript.h"
#include "packages/adsdk/AdSimulator.h"
#include "packages/adsdk/AdsdkPackage.h"
#include "packages/adsdk/MobileAds.h"
#include "packages/consent/ConsentPackage.h"
#include "packages/consent/ConsentService.h"
#include "tests/support/TestSupport.h"

namespace prowl::adstest {

inline std::unique_ptr<Engine> makeEngine(const std::string& platform, const std::filesystem::path& dataDir = {}) {
  EngineConfig c = test::testConfig();
  c.platform = platform;
  if (!dataDir.empty()) c.dataDir = dataDir;
  auto e = std::make_unique<Engine>(c);
  installEngineModules(*e);
  installGame(*e);  // the facade goes on to the splash and the menus, which need the game's types
  return e;
}

inline Store& store(Engine& e) { return e.require<StoreSystem>().store(); }

inline std::vector<std::string> sdkCalls(Engine& e, std::size_t since = 0) {
  std::vector<std::string> out;
  for (const auto& c : e.require<MobileAds>().calls(since))
    if (!c.event) out.push_back(c.kind + (c.position ? "@" + std::string(bannerPositionName(*c.position)) : ""));
  return out;
}

inline void click(Engine& e, const std::string& path) {
  GameObject* o = e.world().find(path);
  if (!o) throw std::runtime_error("no object at " + path);
  if (auto refused = e.require<UiSystem>().click(*o)) throw std::runtime_error(*refused);
}

}  // namespace prowl::adstest
