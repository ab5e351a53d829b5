// The gameplay controller in the game's own "GamePlay" scene: mission level 1 from the objective
// to the stored result, the kill landing through the hunted animal's own death.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "game/GameSetup.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "game/play/PrefKeys.h"
#include "packages/wildlife/WildAgent.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {
namespace {

TEST(GameManagerInGamePlay, MissionOneIsWonByKillingItsAnimalAndPaysAndUnlocks) {
  Engine engine(testConfig());
  installEngineModules(engine);
  installGame(engine);
  Store& store = engine.require<StoreSystem>().store();
  // The stored level counts from 1 while the manager's level counts from 0, so storing 1 here
  // makes level() read 0 below.
  PrefKeys::kLevel.set(store, 1);
  PrefKeys::kUnlockedLevel.set(store, 1);
  PrefKeys::kSelectedAnimal.set(store, 1);
  PrefKeys::kSound.set(store, 1.0f);
  ModeSelectionScript::modeno = 2;
  engine.scenes().loadNow("GamePlay");
  engine.frame();
  GameManager& gm = *GameManager::instance;
  ASSERT_EQ(gm.mode(), 2);
  ASSERT_EQ(gm.level(), 0);
  const int animals = gm.totalanimal;
  ASSERT_GE(animals, 1);
  engine.run(1.2f);
  ASSERT_TRUE(gm.player->activeInHierarchy());
  gm.ObjectiveOkButton();

  for (const auto& enemy : gm.levels[0].enemies) {
    ASSERT_TRUE(enemy->activeInHierarchy()) << enemy->path();
    WildAgent* agent = enemy->getComponentInChildren<WildAgent>();
    ASSERT_NE(agent, nullptr) << enemy->path();
    // Damage equal to the full health kills in one hit, and the manager must hear of it from the
    // animal itself; dead is not raised by hand here.
    agent->takeDamage(agent->health);
    engine.frame();
  }
  EXPECT_EQ(gm.dead, animals) << "each death reported once";
  EXPECT_EQ(gm.levelEarning(), 200 * animals);
  // A feeding ends 8.5 s after its kill, so 8.6 s is just past the end of the first one, which
  // completes the level because no animal is left.
  engine.run(8.6f);
  ASSERT_TRUE(gm.isLevelCompleted);
  // No earning was stored beforehand, so the balance is exactly 200 for each animal plus the
  // bonus.
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store), 200 * animals + gm.levelBonus());
  EXPECT_EQ(PrefKeys::kUnlockedLevel.get(store), 2);
  engine.run(18.0f);
  EXPECT_TRUE(gm.levelCompletedPanel->activeInHierarchy());
  EXPECT_TRUE(gm.NextButtonUI->activeInHierarchy());
  // Guards against a step that fails, is logged and still leaves the checks above passing.
  EXPECT_EQ(engine.log().count("Exception in"), 0u) << "no step or sequence failed on the way";
}

}  // namespace
}  // namespace prowl::test
