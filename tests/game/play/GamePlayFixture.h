// The real "GamePlay" scene loaded headless in a chosen mode and level, with the helpers its tests
// share: the live hunted animals and the log's unexpected errors.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/ai/CutSceneTimeline.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "game/play/PlayerHealth.h"
#include "packages/wildlife/WildAgent.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {

struct Mode {
  int modeno;
  int level;  // stored "level"
  std::size_t animals;
};

inline std::vector<Mode> everyMode() {
  std::vector<Mode> modes{{1, 1, 20}};
  for (int level = 1; level <= 20; ++level) modes.push_back({2, level, 0});
  for (int special = 3; special <= 6; ++special) modes.push_back({special, 5, 1});
  return modes;
}

class GamePlayTest : public ::testing::Test {
 protected:
  GamePlayTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }
  ~GamePlayTest() override { ModeSelectionScript::modeno = 0; }

  // `withIntro`: the cut-scene before the first mission plays, as in the window.
  void start(const Mode& m, bool withIntro = false) {
    ModeSelectionScript::modeno = m.modeno;
    engine.require<StoreSystem>().store().setInt("level", m.level);
    engine.require<StoreSystem>().store().setFloat("Sound", 1);
    engine.scenes().loadNow("GamePlay");
    gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    if (withIntro) engine.world().find("/IntroCutScene")->getComponent<CutSceneTimeline>()->playHeadless = true;
    engine.frame();
  }

  std::vector<WildAgent*> activeAgents() {
    std::vector<WildAgent*> out;
    for (WildAgent* a : engine.world().findObjectsOfType<WildAgent>())
      if (a->gameObject().activeInHierarchy()) out.push_back(a);
    return out;
  }

  // Error lines other than the controller's one expected line about the camera.
  std::vector<std::string> errors(std::size_t since) {
    std::vector<std::string> out;
    for (const LogLine& l : engine.log().since(since))
      if (l.level == LogLevel::Error && l.text != "camera found") out.push_back(l.text);
    return out;
  }

  Engine engine;
  GameManager* gm = nullptr;
};

}  // namespace prowl::test
