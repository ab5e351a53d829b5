// Level set-up: which mode, level record and coat the controller picks from the store, the chosen
// mode and the scene's overrides; what it activates and counts; the reveal after 1.1 s of real
// time while game time stands still; the companion's place and the objective's dismissal.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/game/play/GameManagerFixture.h"

namespace prowl::test {
namespace {

// Each test fills the preference store first and loads a hunt scene afterwards, because the
// expectations depend on what the store, the chosen mode and the controller's overrides held at
// load time. Most then read the controller's fields and the scene objects, and run the engine past
// the reveal to see what was activated. Two parameterised suites cover the choice of mode, record
// and coat, and the scene the run was started in. The chosen mode is a static that outlives a
// load, so several tests check that set-up leaves it alone. The last test builds its own engine,
// since it needs a load that throws.
struct StartCase {
  const char* name;
  int chosenMode;
  int storedLevel;
  int storedAnimal;
  // Handed to the scene as controller fields; an empty object overrides nothing.
  json overrides;
  int mode;           // what the level plays
  // Counted from zero while the stored level counts from one: 7 gives record 6. A stored 0 gives
  // record 0, and 25 gives 19, the last.
  int record;         // level record in use
  // Also counted from zero: stored animal 2 gives coat 1, 0 gives coat 0, and 9 gives coat 3.
  int coat;           // roster coat in use
  const char* badge;  // nullptr: the badge is hidden
};

class StartChoice : public HuntTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartChoice, PicksModeLevelRecordAndCoat) {
  const StartCase& c = GetParam();
  PrefKeys::kLevel.set(store(), c.storedLevel);
  PrefKeys::kSelectedAnimal.set(store(), c.storedAnimal);
  HuntOptions options;
  options.gameManager = c.overrides;
  load(c.chosenMode, options);

  EXPECT_EQ(number("modeno"), c.mode);
  EXPECT_EQ(number("currentLevel"), c.record);
  EXPECT_EQ(object("/Player/Model").getComponent<ModelRenderer>()->color, coatOf(c.coat));
  EXPECT_EQ(object("/Player").transform().position(), spawnOf(c.record)) << "every mode starts at the record's spawn";
  // The null test has to come first, because a null pointer cannot be compared with a string.
  if (c.badge) {
    EXPECT_TRUE(shown("/Canvas/Badge"));
    EXPECT_EQ(text("/Canvas/Badge/LevelNo"), c.badge);
  } else {
    EXPECT_FALSE(shown("/Canvas/Badge"));
  }
  // In the override cases the played mode differs from the static one:
  // TestStartWinsOverStoreAndMode plays 2 while this stays 1.
  EXPECT_EQ(ModeSelectionScript::modeno, c.chosenMode) << "the level never changes the chosen mode";
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores. In the test-start case, testinglevel 3 and testingplayer 2 beat the stored 9 and 4,
// giving record 2, coat 1 and badge "3", and mission mode although mode 1 was chosen.
INSTANTIATE_TEST_SUITE_P(
    GameManager, StartChoice,
    ::testing::Values(
        StartCase{"Mission7", 2, 7, 2, json::object(), 2, 6, 1, "7"},
        StartCase{"FreeModeAtTheLastChosenLevel", 1, 3, 1, json::object(), 1, 2, 0, nullptr},
        StartCase{"TestStartWinsOverStoreAndMode",
                  1,
                  9,
                  4,
                  {{"testing", true}, {"testinglevel", 3}, {"testingplayer", 2}},
                  2,
                  2,
                  1,
                  "3"},
        StartCase{"BothOverridesMeanMission", 4, 5, 1, {{"missionMode", true}, {"freemode", true}}, 2, 4, 0, "5"},
        StartCase{"FreeModeOverride", 2, 5, 1, {{"freemode", true}}, 1, 4, 0, nullptr},
        // No level ever chosen and no animal chosen: the first record and the first coat.
        StartCase{"FreshInstallIntoFreeMode", 1, 0, 0, json::object(), 1, 0, 0, nullptr},
        // A stored level past the records plays the last one rather than reading past the list.
        StartCase{"LevelPastTheRecordsPlaysTheLast", 2, 25, 9, json::object(), 2, 19, 3, "20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HuntTest, MissionLevelAnimalsAppearWithThePlayerAfterOnePointOneSecondsOfRealTime) {
  PrefKeys::kLevel.set(store(), 7);
  HuntOptions options;
  options.enemiesOf = [](int) { return 3; };
  load(2, options);

  EXPECT_EQ(timeScale(), 0);
  // Kept for an exact comparison at the end; with a time scale of 0 nothing may be added to game
  // time, however long the engine runs.
  const double gameTime = engine.time().time;
  EXPECT_EQ(text("/Canvas/GamePlay/Total"), "3");
  // The area itself is already on before the reveal, so its animals have to be hidden one by one,
  // which the next check covers.
  for (int i = 1; i <= 20; ++i)
    EXPECT_EQ(on("/Levels/Level" + std::to_string(i)), i == 7) << "only the level's own area, Level" << i;
  auto animalsShown = [&] {
    int n = 0;
    for (int a = 1; a <= 3; ++a) n += shown("/Levels/Level7/Animal" + std::to_string(a));
    return n;
  };
  EXPECT_EQ(animalsShown(), 0) << "hidden until the reveal";
  EXPECT_FALSE(on("/Player"));
  EXPECT_TRUE(shown("/Canvas/Objective"));
  EXPECT_FALSE(shown("/Canvas/GamePlay"));
  EXPECT_FLOAT_EQ(minimapAlpha(), 0);

  // Stops 0.1 s short of the reveal. The further 0.15 s ends at 1.15 s, past the 1.1 s mark with a
  // little room for whole frames.
  engine.run(1.0f);
  EXPECT_EQ(animalsShown(), 0);
  EXPECT_FALSE(on("/Player"));
  engine.run(0.15f);
  EXPECT_EQ(animalsShown(), 3);
  EXPECT_TRUE(on("/Player"));
  EXPECT_TRUE(on("/Coplayer"));
  EXPECT_FALSE(on("/FreeMode"));
  EXPECT_EQ(engine.time().time, gameTime) << "game time stood still throughout";
  const Transform& player = object("/Player").transform();
  // The offset is turned by the player's rotation before it is added, so a player facing another
  // way has its companion elsewhere in world axes. The tolerance can be tight because game time is
  // stopped.
  EXPECT_NEAR(glm::distance(object("/Coplayer").transform().position(),
                            spawnOf(6) + player.rotation() * glm::vec3(2.5f, 0, 0.5f)),
              0, 1e-4)
      << "beside the player in its own axes";
}

// Stored level 4 only supplies the spawn point, record 3. No mission area may be switched on in
// free mode, and the free area itself waits for the reveal.
TEST_F(HuntTest, FreeModeCountsEveryChildOfTheAreaAndActivatesItAtTheReveal) {
  PrefKeys::kLevel.set(store(), 4);
  load(1);
  EXPECT_EQ(text("/Canvas/GamePlay/Total"), "8") << "inactive children count too";
  EXPECT_FALSE(on("/FreeMode"));
  EXPECT_EQ(object("/Player").transform().position(), spawnOf(3)) << "the last mission level's spawn point";
  for (int i = 1; i <= 20; ++i) EXPECT_FALSE(on("/Levels/Level" + std::to_string(i)));
  engine.run(1.15f);
  EXPECT_TRUE(on("/FreeMode"));
}

// The special animal's index is the mode less three: mode 5 takes index 2, which is Special3, and
// mode 6 takes index 3, Special4.
TEST_F(HuntTest, SpecialHuntFiveCountsOneAndActivatesOnlyTheThirdSpecialAnimal) {
  load(5);
  EXPECT_EQ(text("/Canvas/GamePlay/Total"), "1");
  engine.run(1.15f);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(on("/Special/Special" + std::to_string(i)), i == 3) << i;
  EXPECT_FALSE(on("/FreeMode"));
  EXPECT_FALSE(shown("/Canvas/Badge"));
}

TEST_F(HuntTest, SpecialHuntSixUsesTheFourthEntry) {
  load(6);
  engine.run(1.15f);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(on("/Special/Special" + std::to_string(i)), i == 4) << i;
}

TEST_F(HuntTest, NoModeChosenShowsOnlyThePlayerAndTheCompanionAndCountsNothing) {
  load(0);
  engine.run(1.15f);
  EXPECT_EQ(text("/Canvas/GamePlay/Total"), "0");
  EXPECT_TRUE(on("/Player"));
  EXPECT_TRUE(on("/Coplayer"));
  EXPECT_FALSE(on("/FreeMode"));
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(on("/Special/Special" + std::to_string(i)));
  for (int i = 1; i <= 20; ++i) EXPECT_FALSE(on("/Levels/Level" + std::to_string(i)));
}

// The run was started in a scene by name (prowl --scene NAME).
class StartedByName : public HuntTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The configuration is built before the base class exists, so the helper that makes it must be
  // static; it may not touch members of the fixture.
  StartedByName() : HuntTest(named(GetParam())) {}
  static EngineConfig named(const char* scene) {
    EngineConfig c = config();
    c.startScene = scene;
    return c;
  }
};

// With no mode chosen, a run started in "GamePlay" falls back to mission mode, stores level 1 and
// logs it. A run started in "MainMenu" keeps mode 0 and level 0. The fallback changes only the
// controller's mode, so the static stays 0 and a second load falls back again.
TEST_P(StartedByName, NoModeChosenIsMissionOneOnlyInTheSceneTheRunStartedIn) {
  const bool here = std::string(GetParam()) == "GamePlay";
  load(0);
  EXPECT_EQ(number("modeno"), here ? 2 : 0);
  EXPECT_EQ(PrefKeys::kLevel.get(store()), here ? 1 : 0);
  EXPECT_EQ(engine.log().contains("No game mode was chosen"), here);
  EXPECT_FLOAT_EQ(volume(), here ? 1 : 0) << "no splash ran to raise the fresh store's silent volume";
  engine.run(1.15f);
  EXPECT_FALSE(on("/FreeMode"));
  EXPECT_EQ(on("/Levels/Level1"), here);
  EXPECT_EQ(ModeSelectionScript::modeno, 0) << "the chosen mode is left as it was";

  // Silenced on the pause panel, restarted: still mission 1, and still silent.
  PrefKeys::kSound.set(store(), 0);
  // A stored sound of 0 has to be told apart from a sound never stored: the first load raised the
  // volume to 1, this one must not.
  load(0);
  EXPECT_EQ(number("modeno"), here ? 2 : 0);
  EXPECT_FLOAT_EQ(volume(), 0);

  // A mode chosen in the menus later in the run is played as chosen.
  PrefKeys::kLevel.set(store(), 3);
  // Once a mode is chosen the fallback no longer applies, so the stored level 3 survives instead
  // of being reset to 1.
  load(2);
  EXPECT_EQ(number("modeno"), 2);
  EXPECT_EQ(text("/Canvas/Badge/LevelNo"), "3");
}

INSTANTIATE_TEST_SUITE_P(GameManager, StartedByName, ::testing::Values("GamePlay", "MainMenu"));

TEST_F(HuntTest, ASpecialHuntWithoutItsAnimalSaysSoInsteadOfFailing) {
  HuntOptions options;
  // One entry leaves index 1 empty, which is the one mode 4 looks up.
  options.gameManager = {{"specialEnemies", json::array({"#/Special/Special1"})}};
  load(4, options);
  engine.run(1.15f);
  EXPECT_TRUE(engine.log().contains("specialEnemies[1] is not set"));
  EXPECT_TRUE(on("/Player")) << "the rest of the reveal still happens";
}

TEST_F(HuntTest, ObjectiveOkStartsTimeAndShowsThePlayDisplayEvenBeforeTheReveal) {
  PrefKeys::kSound.set(store(), 0.6f);
  load(2);
  EXPECT_FLOAT_EQ(volume(), 0.6f);
  EXPECT_FLOAT_EQ(object("/Canvas/Pause/Volume").getComponent<Slider>()->value(), 0.6f);
  // The interstitial count is compared as a difference, so whatever was counted during loading
  // does not matter.
  const std::size_t before = interstitials();
  gm().ObjectiveOkButton();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(gm().isGameStarted);
  EXPECT_EQ(interstitials(), before + 1);
  EXPECT_FALSE(shown("/Canvas/Objective"));
  EXPECT_TRUE(shown("/Canvas/GamePlay"));
  EXPECT_TRUE(on("/Music"));
  EXPECT_FLOAT_EQ(minimapAlpha(), 1);
  // Dismissing the objective starts time but does not bring the reveal forward.
  EXPECT_FALSE(on("/Player"));
  engine.run(1.15f);
  EXPECT_TRUE(on("/Player")) << "revealed on the real-time clock all the same";
}

TEST_F(HuntTest, SpawnPlayerMovesThePlayerBackAndRevealsTheCompanionBesideIt) {
  PrefKeys::kLevel.set(store(), 2);
  load(2);
  startPlay();
  // Moved well away from the spawn, so that standing there afterwards can only come from the call.
  object("/Player").transform().setPosition({50, 0, 50});
  gm().SpawnPlayer();
  EXPECT_EQ(object("/Player").transform().position(), spawnOf(1));
  engine.run(1.15f);
  // Placed beside the player where it stood at the reveal, to its right as it faces.
  const Transform& player = object("/Player").transform();
  const glm::vec3 offset = object("/Coplayer").transform().position() - player.position();
  EXPECT_NEAR(glm::distance(offset, player.rotation() * glm::vec3(2.5f, 0, 0.5f)), 0, 0.05f);
}

TEST_F(HuntTest, RandomSpawnPointLogsAndReturnsAChild) {
  load(1);
  Transform* point = gm().RandomSpawnPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->parent(), &object("/SpawnPoints").transform());
  // The choice is random, so the expected line is built from the child that came back.
  const std::string line = "Index" + std::to_string(point->siblingIndex());
  EXPECT_TRUE(engine.log().contains(line)) << line;
}

TEST_F(HuntTest, AnimalInformationBackReturnsToThePlayDisplay) {
  load(1);
  startPlay();
  object("/Canvas/AnimalInfo").setActive(true);
  // The display is hidden first; otherwise finding it shown would prove nothing.
  gm().HideGamePlayPanel();
  gm().AnimalRendererBack();
  EXPECT_FALSE(on("/Canvas/AnimalInfo"));
  EXPECT_TRUE(shown("/Canvas/GamePlay"));
  EXPECT_FLOAT_EQ(minimapAlpha(), 1);
}

TEST(GameManagerScene, ASceneWithoutAPanelIsRefusedNamingTheField) {
  Engine engine(HuntTest::config());
  installEngineModules(engine);
  installGame(engine);
  HuntOptions options;
  options.gameManager = {{"PausePanel", nullptr}};
  try {
    // Loading has to throw before the next line, which fails the test if reached. The error must
    // name the field, so a scene's author can find the gap.
    engine.scenes().loadInline(huntScene(options), "GamePlay");
    FAIL() << "loaded";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("PausePanel"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace prowl::test
