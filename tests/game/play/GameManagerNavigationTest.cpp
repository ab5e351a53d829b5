// Pause and resume with the pause panel's volume, restart, next level and home with the loading
// display, and the rate prompt's link.
#include <gtest/gtest.h>

#include <vector>

#include "packages/consent/UrlOpener.h"
#include "tests/game/play/GameManagerFixture.h"

namespace prowl::test {
namespace {

// Notes what the loading display shows in each frame, after the sequences have run.
class LoadingWatch : public Behaviour {
 public:
  static void describe(TypeBuilder<LoadingWatch>& t) { t.name("LoadingWatch"); }
  // Static, so the notes outlive the component when its scene is replaced, and a test has to clear
  // them before it starts watching.
  static inline std::vector<std::string> seen;

 protected:
  void lateUpdate() override {
    const auto* bar = world().find("/Canvas/Loading/Bar")->getComponent<Slider>();
    const auto* percent = world().find("/Canvas/Loading/Percent")->getComponent<Text>();
    // Joins both readings into one entry. The percent text starts with a space, so a full bar
    // reads "100| 100%".
    seen.push_back(std::to_string(static_cast<int>(bar->value())) + "|" + percent->text);
  }
};

TEST_F(HuntTest, PauseWhileTheObjectiveShowsOnlyAsksForAnInterstitial) {
  load(2);
  engine.run(1.2f);
  // Counted just before the press, so that only the request made by the press itself is measured.
  const std::size_t asked = interstitials();
  gm().PauseButtonFunction();
  EXPECT_EQ(interstitials(), asked + 1);
  EXPECT_FALSE(gm().isGamePaused);
  EXPECT_FALSE(on("/Canvas/Pause"));
  EXPECT_TRUE(on("/Canvas/Touchpad"));
  EXPECT_EQ(plays("button_click"), 0u);
}

TEST_F(HuntTest, PauseAfterTheOutcomeOnlyAsksForAnInterstitial) {
  HuntOptions options;
  options.enemiesOf = [](int) { return 1; };
  load(2, options);
  startPlay();
  kill();
  // One kill finishes this level when its feeding ends at 8.5 s, so the outcome is settled by 8.6
  // s.
  engine.run(8.6f);
  ASSERT_TRUE(gm().isLevelCompleted);
  gm().PauseButtonFunction();
  EXPECT_FALSE(gm().isGamePaused);
  EXPECT_EQ(timeScale(), 1);
}

TEST_F(HuntTest, VolumeChosenWhilePausedIsHeardOnlyAfterResume) {
  PrefKeys::kSound.set(store(), 1.0f);
  load(2);
  startPlay();
  gm().PauseButtonFunction();
  EXPECT_TRUE(gm().isGamePaused);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_FLOAT_EQ(volume(), 0);
  EXPECT_TRUE(on("/Canvas/Pause"));
  EXPECT_FALSE(on("/Canvas/Touchpad"));
  EXPECT_FLOAT_EQ(minimapAlpha(), 0);
  EXPECT_TRUE(shown("/Canvas/GamePlay")) << "the play display stays under the pause panel";

  // Moving the slider has to write the preference although the game is paused, while the volume
  // heard stays at 0.
  object("/Canvas/Pause/Volume").getComponent<Slider>()->setValue(0.3f);
  engine.frame();
  EXPECT_FLOAT_EQ(PrefKeys::kSound.get(store()), 0.3f);
  EXPECT_FLOAT_EQ(volume(), 0) << "silent while paused";

  gm().ResumeButtonFunction();
  // Resume takes the volume from the store. Bringing back the level heard before the pause would
  // give 1.0 instead of 0.3.
  EXPECT_FLOAT_EQ(volume(), 0.3f);
  EXPECT_FALSE(gm().isGamePaused);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(on("/Canvas/Pause"));
  EXPECT_TRUE(on("/Canvas/Touchpad"));
  EXPECT_FLOAT_EQ(minimapAlpha(), 1);
  EXPECT_EQ(plays("button_click"), 3u) << "objective, pause and resume";
}

TEST_F(HuntTest, PausedGameTimeHoldsTheFeeding) {
  HuntOptions options;
  options.enemiesOf = [](int) { return 1; };
  load(2, options);
  startPlay();
  kill();
  engine.run(2.0f);
  gm().PauseButtonFunction();
  // With the time scale at 0 these 10 s add nothing to game time. The feeding has used 2.0 s, so
  // the 6.6 s after resuming bring it to 8.6 s, just past its end at 8.5 s.
  engine.run(10.0f);
  EXPECT_FALSE(gm().isLevelCompleted);
  gm().ResumeButtonFunction();
  engine.run(6.6f);
  EXPECT_TRUE(gm().isLevelCompleted);
}

// Both level numbers are stored values counted from 1: the one before the press and the one
// expected after it.
struct NextCase {
  const char* name;
  int level;
  int after;
  const char* scene;
};

class NextLevel : public HuntTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, AdvancesUpToTheLastLevelThenGoesHome) {
  const NextCase& c = GetParam();
  PrefKeys::kLevel.set(store(), c.level);
  PrefKeys::kSound.set(store(), 0.7f);
  load(2);
  startPlay();
  gm().NextButtonFunction();
  // Checked before a frame runs: the press itself must store the level, show the loading display
  // and set the volume, because the scene that follows starts from the stored values.
  EXPECT_EQ(PrefKeys::kLevel.get(store()), c.after);
  EXPECT_TRUE(on("/Canvas/Loading"));
  EXPECT_FLOAT_EQ(volume(), 0.7f);
  engine.frames(3);
  EXPECT_EQ(engine.scenes().activeName(), c.scene);
  // Only the gameplay scene has a hunt to inspect. It gets one more frame to set itself up, after
  // which stored level 8 reads as level() 7.
  if (std::string(c.scene) == "GamePlay") {
    engine.frame();
    EXPECT_EQ(gm().level(), c.after - 1) << "the new scene plays the next record";
    EXPECT_EQ(text("/Canvas/Badge/LevelNo"), std::to_string(c.after));
  }
}

// Level 7 moves on to 8. Level 20 is the last, so the stored number stays at 20 and the press
// leads to the main menu.
INSTANTIATE_TEST_SUITE_P(GameManager, NextLevel,
                         ::testing::Values(NextCase{"AfterSeven", 7, 8, "GamePlay"},
                                           NextCase{"AfterTwenty", 20, 20, "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HuntTest, ASecondNavigationPressWhileLoadingIsIgnored) {
  PrefKeys::kLevel.set(store(), 3);
  load(2);
  startPlay();
  gm().NextButtonFunction();
  // Pressed again before any frame has passed, when the load has only been requested. Without a
  // guard the stored level would go from 3 to 5.
  gm().NextButtonFunction();
  engine.frame();
  // A frame later the load is still under way, so the home press must not replace the requested
  // gameplay scene with the menu.
  gm().HomeButtonFunction();
  EXPECT_EQ(PrefKeys::kLevel.get(store()), 4) << "one level on, not two";
  engine.frames(2);
  EXPECT_EQ(engine.scenes().activeName(), "GamePlay");
  engine.frame();
  EXPECT_EQ(gm().level(), 3);
}

TEST_F(HuntTest, AGameplaySceneWithoutAFileCannotRestartButSaysSoAndCanStillGoHome) {
  load(1);
  // An inline scene has a name but no file behind it, so a restart, which loads by name, finds
  // nothing.
  engine.scenes().loadInline(huntScene({}), "Unsaved");
  engine.frame();
  gm().RestartButtonFunction();
  EXPECT_TRUE(engine.log().contains("there is no scene \"Unsaved\" to load"));
  engine.frames(3);
  EXPECT_EQ(engine.scenes().activeName(), "Unsaved");
  // The failed restart must not leave navigation blocked, otherwise this press would be ignored
  // like the repeated ones in the previous test.
  gm().HomeButtonFunction();
  engine.frames(3);
  EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
}

TEST_F(HuntTest, RestartReplaysTheSameModeAndLevelBehindTheLoadingBar) {
  PrefKeys::kLevel.set(store(), 5);
  load(5);
  startPlay();
  gm().PauseButtonFunction();
  GameObject& bar = object("/Canvas/Loading/Bar");
  bar.addComponent<LoadingWatch>();
  // Entries are kept in a static list, so anything noted earlier would otherwise be mixed in.
  LoadingWatch::seen.clear();
  // Restarting out of a pause has to undo the pause first: panel off, flag cleared and time scale
  // back at 1, all before the next frame.
  gm().RestartButtonFunction();
  EXPECT_TRUE(on("/Canvas/Loading"));
  EXPECT_FALSE(on("/Canvas/Pause"));
  EXPECT_FALSE(gm().isGamePaused);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(text("/Canvas/Loading/Percent"), " 0%");
  // Two frames are just enough to reach the new scene, which leaves the old scene's last frame as
  // the newest entry in the list.
  engine.frames(2);
  ASSERT_EQ(engine.scenes().activeName(), "GamePlay");
  // The last frame of the old scene showed the data-ready progress as a full bar.
  ASSERT_FALSE(LoadingWatch::seen.empty());
  EXPECT_EQ(LoadingWatch::seen.back(), "100| 100%");
  engine.frame();
  EXPECT_EQ(gm().mode(), 5) << "the chosen mode survives the reload";
  EXPECT_FALSE(gm().isGameStarted);
  EXPECT_EQ(PrefKeys::kLevel.get(store()), 5);
  // Time stands still again and the game is not started, so the new scene waits at its objective
  // as on a first load.
  EXPECT_EQ(timeScale(), 0) << "a new set-up";
}

TEST_F(HuntTest, HomeLoadsTheMainMenuWithTheStoredVolume) {
  PrefKeys::kSound.set(store(), 0.4f);
  load(1);
  startPlay();
  gm().PauseButtonFunction();
  gm().HomeButtonFunction();
  // The pause had silenced the sound, so going home must restore the stored 0.4 at the press and
  // not carry the silence into the menu.
  EXPECT_FLOAT_EQ(volume(), 0.4f);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(gm().isGamePaused);
  engine.frames(3);
  EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
}

TEST(GameManagerLoading, TheBarIsTheProgressScaledSoThatDataReadyReadsFull) {
  struct Case {
    float progress;
    float bar;
  };
  // The bar is progress / 0.9 * 100 with fractions rounded up: 0.5 gives 55.6 and reads 56, and
  // 1.0 gives 111.1 and reads 112. The result is not capped at 100.
  for (const Case c : {Case{0, 0}, Case{0.45f, 50}, Case{0.5f, 56}, Case{0.9f, 100}, Case{1.0f, 112}})
    EXPECT_EQ(GameManager::loadingBarValue(c.progress), c.bar) << c.progress;
}

TEST_F(HuntTest, TheRateLinkOpensTheStorePageOnceAndThePromptStaysAway) {
  // The prompt is due on levels divisible by three, so 6 qualifies as long as no rating has been
  // stored.
  PrefKeys::kLevel.set(store(), 6);
  HuntOptions options;
  options.enemiesOf = [](int) { return 1; };
  load(2, options);
  startPlay();
  kill();
  // 8.5 s of feeding plus 17.9 s of results passes the point 17.7 s after completion where the
  // prompt appears.
  engine.run(8.5f + 17.9f);
  ASSERT_TRUE(on("/Canvas/RateUs"));
  gm().OpenUrl("https://play.google.com/store/apps/details?id=com.prowl.hunt");
  EXPECT_FALSE(on("/Canvas/RateUs"));
  EXPECT_EQ(PrefKeys::kRateUs.get(store()), 1);
  const auto& requests = engine.require<UrlOpener>().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].url, "https://play.google.com/store/apps/details?id=com.prowl.hunt");
  EXPECT_FALSE(requests[0].launched) << "headless only records";
  // A refused link is also recorded as not launched, so the empty error is what marks this one as
  // accepted.
  EXPECT_TRUE(requests[0].error.empty());

  // The next results of a third level do not offer it again.
  gm().NextButtonFunction();  // level 7
  engine.frames(3);
  // Level 7 would not bring the prompt in any case. Storing 9, a multiple of three, leaves the
  // stored rating as the only reason for it to stay away.
  PrefKeys::kLevel.set(store(), 9);
  gm().ObjectiveOkButton();
  engine.run(1.2f);
  kill();
  engine.run(8.5f + 17.9f);
  // Shows that the results were reached, so the missing prompt is a decision and not a matter of
  // time.
  EXPECT_TRUE(on("/Canvas/Completed"));
  EXPECT_FALSE(on("/Canvas/RateUs"));
}

TEST_F(HuntTest, ARateLinkThatIsNoWebOrStoreAddressIsRefusedAndSaidSo) {
  load(2);
  gm().OpenUrl("file:///etc/passwd");
  const auto& requests = engine.require<UrlOpener>().requests();
  // A refused address is still recorded, with an error that sets it apart from a link that was
  // merely not launched.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].launched);
  EXPECT_FALSE(requests[0].error.empty());
  EXPECT_TRUE(engine.log().contains("the rate link was not opened"));
}

}  // namespace
}  // namespace prowl::test
