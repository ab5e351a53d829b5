// From the kill to the end of a level: the kill report and its coins, the feeding sequence with its
// camera and shake, the heal that follows while animals remain, completion with its bonus, stored
// balance, buttons and unlock rule, the victory and results sequences with the rate prompt, and
// the failure that excludes completion.
#include <gtest/gtest.h>

#include "packages/vcam/CameraNoise.h"
#include "tests/game/play/GameManagerFixture.h"

namespace prowl::test {
namespace {

// Plays kills on simulated time and reads back, at chosen moments, what the scene, the store and
// the sound record hold. Each test seeds preferences, loads a mode, starts play and then adds up
// engine.run calls, so changing one step shifts every later check. Many checks sit 0.05 to 0.1 s
// to either side of an expected event, to pin its moment from both sides. The overlap and failure
// tests start a second event while a feeding runs, and the last test compares two complete runs.
constexpr float kFeeding = 8.5f;   // from a kill to the end of its feeding
// Counted from completion, so the rate prompt is due 8.5 + 17.7 = 26.2 s after the last kill.
constexpr float kResults = 17.7f;  // from completion to the total counter and the rate prompt

// Makes the first kill of a mission level also its last, so completion follows a single feeding.
HuntOptions oneAnimalPerLevel() {
  HuntOptions o;
  o.enemiesOf = [](int) { return 1; };
  return o;
}

class KillAndFeeding : public HuntTest {
 protected:
  // Any part of the feeding display: sound, effect, bar or the eating animation.
  bool feeding() {
    // Joined with or, so a false result proves all four parts are off, while a true one proves
    // only that some part is on. The checks at the start of eating therefore look at the parts one
    // by one.
    return on("/EatingSound") || on("/Player/FeedingEffect") || on("/Canvas/EatingBar") || animator().getBool("Eating");
  }
  CameraNoise& shake() { return *object("/EatingCam").getComponent<CameraNoise>(); }
};

// Three animals leave two alive, so the feeding ends in the heal and the return to play rather
// than in completion.
TEST_F(KillAndFeeding, AKillPaysHidesThePlayDisplayAndFeedsOnTheFeedingTimeline) {
  PrefKeys::kLevel.set(store(), 2);
  HuntOptions options;
  options.enemiesOf = [](int) { return 3; };
  load(2, options);
  startPlay();
  ASSERT_TRUE(shown("/Canvas/GamePlay"));
  kill();
  EXPECT_EQ(text("/Canvas/GamePlay/Dead"), "1");
  EXPECT_EQ(text("/Canvas/GamePlay/Coins"), "200");
  EXPECT_EQ(gm().alive, 2);
  EXPECT_TRUE(on("/Canvas/KillMessage"));
  EXPECT_FALSE(shown("/Canvas/GamePlay"));
  EXPECT_FLOAT_EQ(minimapAlpha(), 0);

  engine.run(2.05f);
  EXPECT_FALSE(on("/Canvas/KillMessage")) << "the kill message goes after 2 s";
  // Together with the next step this brackets the start of eating at 4 s: nothing at 3.95 s,
  // everything but the bar at 4.05 s.
  engine.run(1.9f);  // 3.95 s
  EXPECT_FALSE(feeding());
  EXPECT_TRUE(on("/PlayerCam"));
  engine.run(0.1f);  // 4.05 s: eating
  EXPECT_TRUE(on("/Player/FeedingEffect"));
  EXPECT_TRUE(on("/EatingSound"));
  EXPECT_TRUE(animator().getBool("Eating"));
  EXPECT_FALSE(on("/Music"));
  EXPECT_FALSE(on("/PlayerCam"));
  EXPECT_TRUE(on("/EatingCam"));
  EXPECT_EQ(plays("spawn"), 1u);
  EXPECT_TRUE(shake().isShaking());
  EXPECT_FALSE(on("/Canvas/EatingBar"));
  engine.run(0.5f);  // 4.55 s: the bar fills over 4 s
  EXPECT_TRUE(on("/Canvas/EatingBar"));
  const float early = object("/Canvas/EatingBar").getComponent<Slider>()->value();
  // The bar starts at 4.5 s, so at 4.55 s it has run 0.05 of its 4 s, about 0.01.
  EXPECT_LT(early, 0.05f);
  engine.run(2.0f);  // 6.55 s
  // 2.05 s into the 4 s fill gives about 0.51, inside the tolerance around one half.
  EXPECT_NEAR(object("/Canvas/EatingBar").getComponent<Slider>()->value(), 0.5f, 0.03f);
  engine.run(2.0f);  // 8.55 s: the end of the feeding
  EXPECT_FALSE(feeding());
  EXPECT_FALSE(shake().isShaking());
  EXPECT_TRUE(on("/PlayerCam"));
  EXPECT_FALSE(on("/EatingCam"));
  EXPECT_TRUE(on("/Music"));
  EXPECT_FALSE(gm().isLevelCompleted);
  EXPECT_FALSE(shown("/Canvas/GamePlay")) << "hidden until the heal is over";
  engine.run(2.0f);  // at full health the display is back 2 s after the feeding
  EXPECT_TRUE(shown("/Canvas/GamePlay"));
  EXPECT_FLOAT_EQ(minimapAlpha(), 1);
}

// One round lasts 4.1 + 4.5 + 3.0 = 11.6 s, longer than the roughly 10.5 s until play is back, so
// the second kill starts from normal play. Two kills out of three animals keep the level open.
TEST_F(KillAndFeeding, EveryFeedingShakesItsCameraAgain) {
  HuntOptions options;
  options.enemiesOf = [](int) { return 3; };
  load(2, options);
  startPlay();
  for (int feedingNo = 1; feedingNo <= 2; ++feedingNo) {
    kill();
    engine.run(4.1f);
    EXPECT_TRUE(shake().isShaking()) << "feeding " << feedingNo;
    ASSERT_TRUE(shake().profile.has_value());
    EXPECT_FLOAT_EQ(shake().profile->amplitude, 2);
    engine.run(4.5f);
    EXPECT_FALSE(shake().isShaking()) << "feeding " << feedingNo;
    engine.run(3.0f);
  }
}

TEST_F(KillAndFeeding, AShakeGivenToTheFeedingCameraServesEveryFeeding) {
  HuntOptions options;
  options.enemiesOf = [](int) { return 3; };
  // Null takes the controller's own profile away, leaving only the one on the camera.
  options.gameManager = {{"Eating_noiseprofile", nullptr}};
  // The options cannot reach the feeding camera, so the scene is patched and written here, and the
  // remaining steps of load are repeated below.
  std::ofstream(huntAssets() / "scenes" / "GamePlay.json") << [&] {
    json scene = huntScene(options);
    for (auto& o : scene["objects"])
      if (o["name"] == "EatingCam") o["components"][1]["profile"] = {{"amplitude", 1.5}, {"frequency", 2}};
    return scene.dump();
  }();
  ModeSelectionScript::modeno = 2;
  engine.scenes().loadNow("GamePlay");
  engine.frame();
  startPlay();
  for (int feedingNo = 1; feedingNo <= 2; ++feedingNo) {
    kill();
    engine.run(4.1f);
    // On the second round this shows that the end of the first feeding has not removed the
    // camera's own profile.
    ASSERT_TRUE(shake().profile.has_value()) << "feeding " << feedingNo;
    EXPECT_FLOAT_EQ(shake().profile->amplitude, 1.5f);
    engine.run(7.5f);
  }
}

// The second kill comes at 1.5 s, so its message is due to go at 3.5 s. The check at 2.5 s would
// fail if the first kill's timer still hid it, and the one at 3.55 s shows that it does go.
TEST_F(KillAndFeeding, ASecondKillKeepsTheKillMessageForItsOwnTwoSeconds) {
  HuntOptions options;
  options.enemiesOf = [](int) { return 3; };
  load(2, options);
  startPlay();
  kill();
  engine.run(1.5f);
  kill();
  engine.run(1.0f);  // 2.5 s after the first kill
  EXPECT_TRUE(on("/Canvas/KillMessage"));
  engine.run(1.05f);
  EXPECT_FALSE(on("/Canvas/KillMessage"));
  EXPECT_EQ(text("/Canvas/GamePlay/Coins"), "400");
}

class SpecialHuntBonus : public HuntTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(SpecialHuntBonus, CompletesAtTheEndOfTheFeedingWithABonusBelowTheEarning) {
  PrefKeys::kTotalEarning.set(store(), 1000);
  load(3);
  // Seeded after loading, so draws made while the scene loads have no effect on the bonus.
  engine.random().seed(GetParam());
  startPlay();
  kill();
  EXPECT_EQ(number("earning"), 200);
  engine.run(kFeeding - 0.1f);
  EXPECT_FALSE(gm().isLevelCompleted);
  // Earnings stay out of the stored balance until completion, although the kill has already been
  // counted.
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), 1000);
  engine.run(0.2f);
  ASSERT_TRUE(gm().isLevelCompleted);
  const int bonus = number("bonus");
  // The bonus lies from half the earning up to, but not including, the whole: 100 to 199 for one
  // kill worth 200. The stored balance thus ends between 1300 and 1399.
  EXPECT_GE(bonus, 100);
  EXPECT_LT(bonus, 200);
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), 1000 + 200 + bonus);
  EXPECT_EQ(number("totalearning"), 1000 + 200 + bonus);
  // Free-mode result buttons.
  EXPECT_FALSE(on("/Canvas/Completed/Next"));
  EXPECT_FALSE(on("/Canvas/Completed/Home"));
  EXPECT_FALSE(on("/Canvas/Completed/Restart"));
  EXPECT_TRUE(on("/Canvas/Completed/FreeRestart"));
  EXPECT_TRUE(on("/Canvas/Completed/FreeHome"));
  EXPECT_FALSE(shown("/Canvas/GamePlay"));
  EXPECT_FALSE(on("/Music"));
}

// Each value is a random seed, so the bounds are tried on five different draws.
INSTANTIATE_TEST_SUITE_P(GameManager, SpecialHuntBonus, ::testing::Values(1u, 2u, 3u, 4u, 5u));

// One row of the unlock table: the level played, the highest level open before it and the value
// expected in the store afterwards.
struct UnlockCase {
  const char* name;
  int level;
  int unlocked;
  int after;
};

class UnlockRule : public HuntTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockRule, CompletingTheHighestOpenLevelOpensTheNext) {
  const UnlockCase& c = GetParam();
  PrefKeys::kLevel.set(store(), c.level);
  PrefKeys::kUnlockedLevel.set(store(), c.unlocked);
  load(2, oneAnimalPerLevel());
  startPlay();
  kill();
  engine.run(kFeeding + 0.1f);
  ASSERT_TRUE(gm().isLevelCompleted);
  EXPECT_EQ(PrefKeys::kUnlockedLevel.get(store()), c.after);
  EXPECT_TRUE(on("/Canvas/Completed/Next")) << "mission buttons stay as the scene has them";
  EXPECT_FALSE(on("/Canvas/Completed/FreeRestart"));
}

// Playing 4 with 4 open gives 5, while replaying 2 with 5 open changes nothing. Level 20 is the
// scene's last, and 21 is stored all the same.
INSTANTIATE_TEST_SUITE_P(GameManager, UnlockRule,
                         ::testing::Values(UnlockCase{"HighestOpen", 4, 4, 5},
                                           UnlockCase{"ReplayingAnOlderLevel", 2, 5, 5},
                                           UnlockCase{"TheLastLevelStoresOneMore", 20, 20, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level and unlocked level are equal, which would open the next one in a mission, so only the mode
// can hold it back.
TEST_F(HuntTest, UnlockingNeedsMissionModeAndThatLevel) {
  PrefKeys::kLevel.set(store(), 4);
  PrefKeys::kUnlockedLevel.set(store(), 4);
  load(1);
  startPlay();
  // Set after loading, so that the single kill below finishes free mode's eight animals.
  gm().totalanimal = 1;  // one free-mode animal left
  kill();
  engine.run(kFeeding + 0.1f);
  ASSERT_TRUE(gm().isLevelCompleted);
  EXPECT_EQ(PrefKeys::kUnlockedLevel.get(store()), 4) << "free mode never unlocks";
}

// The plus times count from completion, which the first run passes by 0.05 s. Sound counts are
// totals since the engine started, so each one includes the earlier ones.
TEST_F(HuntTest, TheVictoryAndResultsSequencesRunInOrder) {
  PrefKeys::kLevel.set(store(), 1);
  PrefKeys::kTotalEarning.set(store(), 50);
  load(2, oneAnimalPerLevel());
  startPlay();
  kill();
  engine.run(kFeeding + 0.05f);
  ASSERT_TRUE(gm().isLevelCompleted);
  EXPECT_FALSE(on("/VictoryCam"));
  engine.run(2.0f);
  EXPECT_TRUE(on("/VictoryCam"));
  EXPECT_FALSE(on("/PlayerCam"));
  EXPECT_EQ(plays("roar"), 0u);
  engine.run(1.5f);  // + 3.55 s
  EXPECT_EQ(plays("roar"), 1u);
  engine.run(0.3f);  // past the blend into the howl, whose clip roars too
  EXPECT_EQ(animator().currentStateName(), "Howling");
  EXPECT_EQ(plays("roar"), 2u);
  engine.run(2.7f);  // + 6.55 s
  EXPECT_EQ(plays("roar"), 3u);
  EXPECT_FALSE(on("/Canvas/CompletedBanner"));
  engine.run(2.0f);  // + 8.55 s
  EXPECT_TRUE(on("/Canvas/CompletedBanner"));
  EXPECT_EQ(plays("level_completed"), 1u);
  engine.run(3.5f);  // + 12.05 s
  EXPECT_FALSE(on("/Canvas/CompletedBanner"));
  EXPECT_TRUE(on("/Canvas/Completed"));
  EXPECT_TRUE(on("/Player"));
  engine.run(1.0f);  // + 13.05 s
  EXPECT_FALSE(on("/Player"));
  EXPECT_FALSE(on("/Coplayer"));
  engine.run(1.5f);  // + 14.55 s: the bonus counter has run
  EXPECT_EQ(text("/Canvas/Results/Bonus"), " " + std::to_string(number("bonus")));
  engine.run(1.2f);  // + 15.75 s: earning counted, coins leave
  EXPECT_EQ(text("/Canvas/Results/Score"), " 200");
  EXPECT_EQ(plays("moving_coin"), 10u);
  EXPECT_EQ(plays("coin_calculation"), 2u);
  engine.run(2.0f);  // + 17.75 s: the total starts counting with two sounds
  EXPECT_EQ(plays("coin_calculation"), 4u);
  engine.run(1.1f);
  // The stored 50 and the earning of 200 make up the 250.
  EXPECT_EQ(text("/Canvas/Results/Final"), " " + std::to_string(250 + number("bonus")));
}

// One row of the prompt table; rated is the stored preference, and prompt says whether the panel
// must appear.
struct RateCase {
  const char* name;
  int mode;
  int level;
  int rated;
  bool prompt;
};

class RatePrompt : public HuntTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatePrompt, IsOfferedEveryThirdLevelUntilRated) {
  const RateCase& c = GetParam();
  PrefKeys::kLevel.set(store(), c.level);
  PrefKeys::kRateUs.set(store(), c.rated);
  load(c.mode, oneAnimalPerLevel());
  startPlay();
  // Needed by the free-mode rows; mission rows already have one animal per level.
  gm().totalanimal = 1;
  kill();
  // Stops at 26.1 s, just before the prompt is due; the next step goes on to 26.4 s.
  engine.run(kFeeding + kResults - 0.1f);
  EXPECT_FALSE(on("/Canvas/RateUs"));
  engine.run(0.3f);
  EXPECT_EQ(on("/Canvas/RateUs"), c.prompt);
}

// A level divisible by three brings the prompt, and 0 counts as divisible, so free mode without a
// chosen level is asked as well. A stored rating stops it.
INSTANTIATE_TEST_SUITE_P(GameManager, RatePrompt,
                         ::testing::Values(RateCase{"MissionSix", 2, 6, 0, true},
                                           RateCase{"MissionFive", 2, 5, 0, false},
                                           RateCase{"MissionSixAlreadyRated", 2, 6, 1, false},
                                           RateCase{"FreeModeNeverChoseALevel", 1, 0, 0, true},
                                           RateCase{"FreeModeAfterLevelFour", 1, 4, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The feedings overlap: one runs from 0 to 8.5 s, the other from 2 to 10.5 s. Both animals are
// dead by the first end, so the level completes there and the second end must not pay again.
TEST_F(HuntTest, TwoKillsTwoSecondsApartCompleteAtTheFirstFeedingsEnd) {
  PrefKeys::kLevel.set(store(), 2);
  HuntOptions options;
  options.enemiesOf = [](int) { return 2; };
  load(2, options);
  startPlay();
  kill();
  engine.run(2.0f);
  kill();
  EXPECT_EQ(gm().alive, 0);
  engine.run(5.0f);  // 7 s: both eat
  EXPECT_TRUE(animator().getBool("Eating"));
  EXPECT_TRUE(on("/Canvas/EatingBar"));
  engine.run(kFeeding - 7.0f - 0.1f);
  EXPECT_FALSE(gm().isLevelCompleted);
  // Read at 8.4 s, just before the first end, so each feeding's request can be counted separately.
  const std::size_t asked = interstitials();
  engine.run(0.2f);  // 8.6 s after the first kill
  ASSERT_TRUE(gm().isLevelCompleted);
  EXPECT_EQ(interstitials(), asked + 1);
  const int stored = PrefKeys::kTotalEarning.get(store());
  EXPECT_EQ(stored, 400 + number("bonus"));

  // Both feedings share one display: the first end has switched it off under the second.
  EXPECT_FALSE(on("/EatingSound"));
  EXPECT_FALSE(animator().getBool("Eating"));
  engine.run(1.8f);  // 10.4 s: the second feeding has not ended yet
  EXPECT_EQ(interstitials(), asked + 1);
  engine.run(0.2f);  // 10.6 s: it has
  EXPECT_FALSE(on("/EatingSound"));
  EXPECT_FALSE(on("/Player/FeedingEffect"));
  EXPECT_FALSE(animator().getBool("Eating"));
  EXPECT_FALSE(on("/Canvas/EatingBar"));
  EXPECT_EQ(interstitials(), asked + 2) << "the second end only asks for one more interstitial";
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), stored) << "paid once";
  EXPECT_TRUE(on("/VictoryCam"));
  // Reaches 17.1 s after the first kill, within the stretch where the completion banner is up.
  engine.run(6.5f);  // completion + 8.6 s
  EXPECT_TRUE(on("/Canvas/CompletedBanner")) << "the victory goes on";
}

// The failure comes 3 s into the only feeding. Its banner is up about 1 s later and gone 2 s after
// that, and the panel follows within another half second.
TEST_F(HuntTest, FailureDuringTheLastFeedingWinsAndStoresNoCoins) {
  PrefKeys::kLevel.set(store(), 3);
  PrefKeys::kTotalEarning.set(store(), 700);
  load(2, oneAnimalPerLevel());
  startPlay();
  kill();
  engine.run(3.0f);
  gm().LevelFailedFunction();
  EXPECT_TRUE(gm().isLevelFailed);
  EXPECT_FALSE(on("/Music"));
  engine.run(1.05f);
  EXPECT_TRUE(on("/Canvas/FailedBanner"));
  EXPECT_EQ(plays("level_failed"), 1u);
  engine.run(2.0f);
  EXPECT_FALSE(on("/Canvas/FailedBanner"));
  EXPECT_FALSE(on("/Canvas/Failed"));
  engine.run(0.5f);
  EXPECT_TRUE(on("/Canvas/Failed"));
  // Runs well past 8.5 s from the kill, so the feeding's end has certainly come and gone.
  engine.run(kFeeding);
  EXPECT_FALSE(gm().isLevelCompleted) << "the feeding's end finds the level failed";
  EXPECT_FALSE(on("/Canvas/CompletedBanner"));
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), 700);
  EXPECT_EQ(text("/Canvas/Failed/Lost"), " 200") << "the failure panel counts the lost earning on its own label";
  EXPECT_EQ(text("/Canvas/Results/Bonus").find("200"), std::string::npos) << "not on the hidden results label";
  engine.run(10.0f);
  EXPECT_FALSE(on("/VictoryCam"));
}

// With animals still alive the feeding would normally lead back to play, a different path from the
// completion blocked in the test above.
TEST_F(HuntTest, AFeedingThatEndsAfterTheFailureDoesNotReturnToPlay) {
  HuntOptions options;
  options.enemiesOf = [](int) { return 3; };
  load(2, options);
  startPlay();
  kill();
  engine.run(3.0f);
  gm().LevelFailedFunction();
  engine.run(kFeeding - 3.0f + 0.1f);
  EXPECT_FALSE(on("/Music"));
  // 13.6 s after the kill, beyond the point near 10.5 s where the play display would otherwise
  // return.
  engine.run(5.0f);
  EXPECT_FALSE(shown("/Canvas/GamePlay")) << "no play display over the failure panel";
  EXPECT_FLOAT_EQ(minimapAlpha(), 0);
  EXPECT_TRUE(on("/Canvas/Failed"));
}

TEST_F(HuntTest, FailureAfterCompletionOnlyAsksForAnInterstitial) {
  load(2, oneAnimalPerLevel());
  startPlay();
  kill();
  engine.run(kFeeding + 0.1f);
  ASSERT_TRUE(gm().isLevelCompleted);
  const std::size_t asked = interstitials();
  gm().LevelFailedFunction();
  EXPECT_EQ(interstitials(), asked + 1);
  EXPECT_FALSE(gm().isLevelFailed);
  // Longer than the 3.55 s in which the failure test sees both banner and panel, so a late one
  // would be caught.
  engine.run(4.0f);
  EXPECT_EQ(plays("level_failed"), 0u);
  EXPECT_FALSE(on("/Canvas/FailedBanner"));
  EXPECT_FALSE(on("/Canvas/Failed"));
}

// Waits as long as startPlay but leaves out the button. Each refused outcome still asks for one
// interstitial, which makes two.
TEST_F(HuntTest, OutcomesBeforeTheObjectiveIsDismissedDoNothing) {
  load(2, oneAnimalPerLevel());
  engine.run(1.2f);
  gm().LevelFailedFunction();
  gm().LevelCompletedFunction();
  EXPECT_FALSE(gm().isLevelFailed);
  EXPECT_FALSE(gm().isLevelCompleted);
  EXPECT_EQ(interstitials(), 2u);
}

}  // namespace
}  // namespace prowl::test

namespace prowl::test {
namespace {

// A whole mission level played by script: two kills, the bonus draw, the coin scatter, results.
std::string playedHunt() {
  // A separate engine for each call, with the scene file and the static mode written again, so the
  // second run takes nothing from the first.
  Engine engine(HuntTest::config());
  installEngineModules(engine);
  installGame(engine);
  HuntOptions options;
  options.enemiesOf = [](int) { return 2; };
  std::ofstream(huntAssets() / "scenes" / "GamePlay.json") << huntScene(options).dump();
  engine.require<StoreSystem>().store().setInt("level", 4);
  ModeSelectionScript::modeno = 2;
  engine.scenes().loadNow("GamePlay");
  engine.run(1.2f);
  GameManager& gm = *GameManager::instance;
  gm.ObjectiveOkButton();
  // The kills are 3 s apart, so the second report arrives during the first feeding and the overlap
  // is part of what is replayed.
  for (int i = 0; i < 2; ++i) {
    gm.dead += 1;
    gm.EnemykilledMsgFunction();
    engine.run(3.0f);
  }
  // Ends 31 s after the first kill, past completion at 8.5 s and the roughly 19 s of victory and
  // results.
  engine.run(25.0f);
  EXPECT_TRUE(gm.isLevelCompleted);
  return worldDigest(engine);
}

// The digests are taken at the end of each run. No seed is set, so equality also needs every new
// engine to start its random numbers alike.
TEST(GameManagerReplay, TheSameHuntPlaysTheSameFrameForFrame) { EXPECT_EQ(playedHunt(), playedHunt()); }

}  // namespace
}  // namespace prowl::test
