// The companion and the cut-scene in the scenes that ship: the yard where the cat on the second
// controller leads the white tiger into a fight, and the hunt, where the tiger follows the player's
// leader and a tiger's run plays before the first mission only.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "game/GameSetup.h"
#include "game/ai/CutSceneTimeline.h"
#include "game/ai/ThirdPersonControllerAI.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "game/player/ThirdPersonController.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {
namespace {

// Each test gets its own engine with the engine modules and the game installed, then loads one of
// the shipped scenes by name. Tests drive it with injected input and simulated seconds, and read
// the outcome from transforms, the log and the store.
class CompanionScenesTest : public ::testing::Test {
 protected:
  CompanionScenesTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }
  // The mode number is static and outlives the engine, so without this reset the mode one test
  // picked would carry over into the next test in the process.
  ~CompanionScenesTest() override { ModeSelectionScript::modeno = 0; }

  // The mode and level go in before the load, so the scene's objects already find them when they
  // start.
  void hunt(int modeno, int level) {
    ModeSelectionScript::modeno = modeno;
    engine.require<StoreSystem>().store().setInt("level", level);
    engine.scenes().loadNow("GamePlay");
  }
  // There is no null check: a path that names no object is dereferenced all the same, so keep
  // these paths in step with the scenes.
  GameObject& find(const char* path) { return *engine.world().find(path); }
  Input& input() { return engine.require<InputSystem>().input(); }
  // Read by name through the type's description, so renaming the described field breaks this at
  // run time, not when compiling.
  float targetSpeed(ThirdPersonControllerAI& c) { return c.type().findField("targetSpeed")->get(c).get<float>(); }

  Engine engine;
};

TEST_F(CompanionScenesTest, InTheYardTheTigerWalksBesideTheCatAndTakesOnAnAnimal) {
  engine.scenes().loadNow("CompanionYard");
  engine.run(1.0f);
  GameObject& cat = find("/Player");
  GameObject& tiger = find("/Companion");
  ASSERT_EQ(ThirdPersonController::instance.get(), cat.getComponent<ThirdPersonController>());
  const glm::vec3 catFrom = cat.transform().position(), tigerFrom = tiger.transform().position();
  ASSERT_FALSE(input().injectAxis("Vertical", 1));
  engine.run(2.5f);
  // An injected axis stays held until it is set again, so the cat walks for the 2.5 seconds
  // between the two calls.
  ASSERT_FALSE(input().injectAxis("Vertical", 0));
  const glm::vec3 catWay = cat.transform().position() - catFrom;
  const glm::vec3 tigerWay = tiger.transform().position() - tigerFrom;
  ASSERT_GT(glm::length(catWay), 4.0f);
  // Projects the tiger's path onto the cat's direction, so sideways drift earns nothing: if the
  // cat went 5 m, the tiger must have gone more than 3.5 m the same way. The 4 m check before it
  // also keeps normalize away from a zero vector.
  EXPECT_GT(glm::dot(tigerWay, glm::normalize(catWay)), 0.7f * glm::length(catWay)) << "kept up with the cat";
  engine.run(12.0f);
  EXPECT_TRUE(engine.log().contains("coplayer is in position"));
  EXPECT_TRUE(engine.log().contains("coplayer is attackings"));
  EXPECT_FALSE(engine.log().contains("has no receiver"));
}

TEST_F(CompanionScenesTest, InTheHuntTheTigerTakesThePlayersInputAndSpeedsFromTheLeader) {
  hunt(2, 1);
  engine.run(1.3f);  // revealed
  GameObject& player = find("/Player");
  auto* tiger = find("/Companion").getComponent<ThirdPersonControllerAI>();
  ASSERT_TRUE(tiger->gameObject().activeInHierarchy());
  EXPECT_EQ(ThirdPersonController::instance.get(), find("/Player/Leader").getComponent<ThirdPersonController>());
  // The hunt stands at time scale 0 while its objective waits, so this comes before any movement
  // is measured.
  GameManager::instance->ObjectiveOkButton();
  // Beside the player, within the 5 m the tiger follows.
  tiger->transform().setPosition(player.transform().position() + glm::vec3(3, 0.3f, 0));
  // The tiger was placed 0.3 m up; it settles first, so the drop is not counted in the distance
  // walked.
  engine.run(0.5f);
  const glm::vec3 from = tiger->transform().position();
  ASSERT_FALSE(input().injectAxis("Vertical", 1));
  engine.run(1.0f);
  EXPECT_FLOAT_EQ(targetSpeed(*tiger), 2.4f);
  EXPECT_GT(glm::distance(tiger->transform().position(), from), 1.5f);
  EXPECT_EQ(ThirdPersonController::instance->moveInput, glm::vec2(0, 1));
  EXPECT_EQ(player.transform().position(), find("/Player/Leader").transform().position())
      << "the leader never moves off the player";
}

// Where it appears decides whether it ever follows: beyond its follow distance it stands for good.
TEST_F(CompanionScenesTest, TheTigerAppearsOnTheGroundWithinItsFollowDistanceAndKeepsUpWhenThePlayerWalksSideways) {
  hunt(2, 1);
  engine.run(1.3f);  // revealed
  GameObject& player = find("/Player");
  auto* tiger = find("/Companion").getComponent<ThirdPersonControllerAI>();
  ASSERT_TRUE(tiger->gameObject().activeInHierarchy());
  // Distance over the ground only: an offset of (3, 1, 4) gives 5, whatever the height between
  // them.
  const auto spread = [&] {
    const glm::vec3 d = tiger->transform().position() - player.transform().position();
    return glm::length(glm::vec2(d.x, d.z));
  };
  EXPECT_LT(spread(), 5.0f);
  engine.run(0.3f);
  EXPECT_TRUE(tiger->Grounded) << "set down on the ground, not dropped from above it";
  GameManager::instance->ObjectiveOkButton();
  ASSERT_FALSE(input().injectAxis("Horizontal", 1));
  engine.run(4.0f);
  EXPECT_FLOAT_EQ(targetSpeed(*tiger), 2.4f) << "still following after 4 s sideways";
  EXPECT_LT(spread(), 5.0f);
}

TEST_F(CompanionScenesTest, TheTigersRunPlaysOnlyWhenTheFirstMissionStarts) {
  struct Case {
    int modeno, level;
    bool plays;
  };
  // Mode 2 with level 1 is the one pair that plays; the other rows change either the level or the
  // mode alone.
  const Case cases[] = {{2, 1, true}, {2, 2, false}, {1, 1, false}, {3, 1, false}};
  for (const Case& c : cases) {
    hunt(c.modeno, c.level);
    auto* timeline = find("/IntroCutScene").getComponent<CutSceneTimeline>();
    // Every load builds a new timeline, so the flag is set again each time, before the frame after
    // which playing is checked.
    timeline->playHeadless = true;
    engine.frame();
    EXPECT_EQ(timeline->isPlaying(), c.plays) << c.modeno << " " << c.level;
    EXPECT_EQ(find("/Canvas/ObjectivePanel").activeSelf(), !c.plays) << c.modeno << " " << c.level;
    timeline->Skip();
  }
}

TEST_F(CompanionScenesTest, TheRunShowsTheTigerOverTheHeldHuntAndAnyKeyReturnsToTheObjective) {
  hunt(2, 1);
  auto* timeline = find("/IntroCutScene").getComponent<CutSceneTimeline>();
  timeline->playHeadless = true;
  engine.frame();
  ASSERT_TRUE(timeline->isPlaying());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  EXPECT_FALSE(find("/Canvas/LevelBadge").activeSelf());
  GameObject& runner = find("/IntroCutScene/Tiger");
  const glm::vec3 from = runner.transform().position();
  engine.run(3.0f);
  // More than 8 m in 3 seconds means an average above 2.6 m/s, so a runner that merely shifts in
  // place fails.
  EXPECT_GT(glm::distance(runner.transform().position(), from), 8.0f);
  ASSERT_FALSE(input().injectKey("Space", "tap"));
  engine.frame();
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_FALSE(runner.activeSelf());
  EXPECT_TRUE(find("/Canvas/ObjectivePanel").activeSelf());
  EXPECT_TRUE(find("/Canvas/LevelBadge").activeSelf());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0) << "the hunt waits for its objective again";
  // Cutting the run short still counts as having seen it.
  EXPECT_EQ(engine.require<StoreSystem>().store().getInt("IntroCutSceneSeen"), 1);
}

}  // namespace
}  // namespace prowl::test
