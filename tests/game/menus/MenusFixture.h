// The game's menu scenes loaded headless, with the facade of the start scene when a test wants ads,
// and small helpers to press buttons and read the panels.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/PrefKeys.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {

class MenusTest : public ::testing::Test {
 protected:
  MenusTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }
  ~MenusTest() override { ModeSelectionScript::modeno = 0; }

  Store& store() { return engine.require<StoreSystem>().store(); }

  // The facade as a real launch has it: the start scene on a later launch goes on to the splash.
  void startWithFacade() {
    PrefKeys::kGDPRShown.set(store(), 1);
    engine.scenes().loadNow("Start");
    engine.frame();
  }

  void openMainMenu() {
    engine.scenes().loadNow("MainMenu");
    engine.frame();
  }

  // Play, then the roster's confirm with its first (owned) animal: the way to mode selection.
  void openModeSelectionThroughRoster() {
    openMainMenu();
    click("/Canvas/MainMenuPanel/Menu/PlayButton");
    engine.run(1);
    click("/Canvas/AnimalSelectionPanel/SelectButton");
    engine.run(1);
  }

  GameObject& object(const std::string& path) {
    GameObject* o = engine.world().find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
  std::string text(const std::string& path) { return object(path).getComponent<Text>()->text; }

  void click(const std::string& path) {
    if (auto refused = engine.require<UiSystem>().click(object(path))) throw std::runtime_error(*refused);
  }

  // Frames until the scene is `name`, at most `limit`; whether it got there.
  bool stepUntilScene(const std::string& name, int limit = 600) {
    for (int i = 0; i < limit && engine.scenes().activeName() != name; ++i) engine.frame();
    return engine.scenes().activeName() == name;
  }

  Engine engine;
};

inline constexpr const char* kMain = "/Canvas/MainMenuPanel";
inline constexpr const char* kRoster = "/Canvas/AnimalSelectionPanel";
inline constexpr const char* kMode = "/Canvas/ModeSelectionPanel";
inline constexpr const char* kLevels = "/Canvas/LevelSelectionPanel";
inline constexpr const char* kLoading = "/Canvas/LoadingPanel";

}  // namespace prowl::test
