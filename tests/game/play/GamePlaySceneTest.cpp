// The real "GamePlay" scene, headless, in every mode: it loads with everything bound, reveals the
// right animals and plays after the objective with a clean log; later missions are harder.
#include "engine/input/InputSystem.h"
#include "tests/game/play/GamePlayFixture.h"

namespace prowl::test {
namespace {

using GamePlaySceneTest = GamePlayTest;

TEST_F(GamePlaySceneTest, EveryModeRevealsItsAnimalsAndPlaysWithACleanLog) {
  for (const Mode& m : everyMode()) {
    SCOPED_TRACE("mode " + std::to_string(m.modeno) + " level " + std::to_string(m.level));
    const std::size_t mark = engine.log().next();
    start(m);
    const std::size_t expected = m.modeno == 2 ? gm->levels[std::size_t(m.level - 1)].enemies.size() : m.animals;
    if (m.modeno == 2) {
      EXPECT_GE(expected, 1u);
      EXPECT_LE(expected, 6u);
    }
    EXPECT_EQ(gm->totalanimal, int(expected));
    EXPECT_EQ(activeAgents().size(), 0u) << "nothing is revealed before 1.1 s";
    engine.run(1.2f);
    EXPECT_EQ(activeAgents().size(), expected);
    EXPECT_TRUE(engine.world().find("/Player")->activeSelf());
    EXPECT_TRUE(engine.world().find("/Companion")->activeSelf());
    const std::string goal = engine.world().find("/Canvas/ObjectivePanel/Goal")->getComponent<Text>()->text;
    EXPECT_NE(goal.find(m.modeno == 1   ? "Free hunt"
                        : m.modeno == 2 ? "Level "
                                        : "Special hunt"),
              std::string::npos)
        << goal;

    gm->ObjectiveOkButton();
    engine.run(3.0f);
    EXPECT_TRUE(gm->isGameStarted);
    EXPECT_FALSE(PlayerHealth::playerDead);
    EXPECT_EQ(errors(mark), std::vector<std::string>{});
    EXPECT_FALSE(engine.log().contains("has no receiver"));
  }
}

// The intro hides the objective before the panel's first frame, so the goal types itself out after
// the run instead of stopping blank behind it.
TEST_F(GamePlaySceneTest, AfterTheIntroRunTheObjectiveTypesItsGoal) {
  start({2, 1, 0}, true);
  const CutSceneTimeline& intro = *engine.world().find("/IntroCutScene")->getComponent<CutSceneTimeline>();
  ASSERT_TRUE(intro.isPlaying());
  EXPECT_FALSE(engine.world().find("/Canvas/ObjectivePanel")->activeSelf());
  for (int i = 0; i < 900 && intro.isPlaying(); ++i) engine.frame();
  ASSERT_FALSE(intro.isPlaying());
  for (int i = 0; i < 600; ++i) engine.frame();
  const std::string goal = engine.world().find("/Canvas/ObjectivePanel/Goal")->getComponent<Text>()->text;
  EXPECT_EQ(goal.rfind("Level 1: hunt", 0), 0u) << goal;
}

TEST_F(GamePlaySceneTest, LaterMissionsHoldMoreAndTougherAnimals) {
  start({2, 1, 0});
  auto strength = [&](int level) {
    int total = 0;
    for (const Ref<GameObject>& a : gm->levels[std::size_t(level - 1)].enemies)
      total += a->getComponent<WildAgent>()->maxHealth;
    return total;
  };
  EXPECT_EQ(gm->levels.size(), 20u);
  EXPECT_EQ(gm->levels.front().enemies.size(), 1u);
  EXPECT_EQ(gm->levels.back().enemies.size(), 6u);
  for (int level = 2; level <= 20; ++level) {
    EXPECT_GE(gm->levels[std::size_t(level - 1)].enemies.size(), gm->levels[std::size_t(level - 2)].enemies.size());
    EXPECT_GT(strength(level), strength(level - 1)) << level;
  }
  for (const Ref<GameObject>& special : gm->specialEnemies) {
    const WildAgent* agent = special->getComponent<WildAgent>();
    EXPECT_GT(agent->maxHealth, 80) << special->name();
    EXPECT_GT(special->transform().localScale().x, 1.0f) << special->name();
  }
}

}  // namespace
}  // namespace prowl::test

namespace prowl::test {
namespace {

// Two runs of a mission with the same seed and inputs agree frame for frame: the animals' senses,
// flight and bites, the player's bites and every sequence of the controller.
TEST(GamePlayDeterminismTest, TwoHuntsWithTheSameInputsAgree) {
  auto hunt = [](std::vector<std::string>& digests) {
    Engine engine(testConfig(7));
    installEngineModules(engine);
    installGame(engine);
    ModeSelectionScript::modeno = 2;
    engine.require<StoreSystem>().store().setInt("level", 6);
    engine.scenes().loadNow("GamePlay");
    engine.frame();
    engine.run(1.2f);
    GameManager::instance->ObjectiveOkButton();
    Input& input = engine.require<InputSystem>().input();
    input.injectAxis("Vertical", 1);
    input.injectAxis("Mouse X", 20);
    input.injectKey(Key::LeftShift, KeyAction::Down);
    for (int frame = 0; frame < 600; ++frame) {
      if (frame % 30 == 0) input.injectKey(Key::F, KeyAction::Tap);
      engine.frame();
      if (frame % 120 == 0) digests.push_back(worldDigest(engine));
    }
    ModeSelectionScript::modeno = 0;
  };
  std::vector<std::string> first, second;
  hunt(first);
  hunt(second);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_NE(first.front(), first.back()) << "the hunt moves the world";
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i] == second[i]) << "digest " << i;
}

}  // namespace
}  // namespace prowl::test
