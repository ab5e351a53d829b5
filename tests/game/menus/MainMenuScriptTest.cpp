// The main menu panel: balance, volume and time on entry, Play's transition, quit with its
// confirmation, rewarded coins paid only while the panel is up, and the settings panel.
#include <climits>

#include "engine/audio/AudioListener.h"
#include "engine/core/DisplaySettings.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsPluginScript.h"
#include "game/menus/SettingScript.h"
#include "game/player/MouseOrbitScript.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class MainMenuTest : public MenusTest {};

TEST_F(MainMenuTest, EntryAppliesTheStoredVolumeRestartsTimeKeepsTheScreenOnAndShowsTheBalanceEveryFrame) {
  // Stored before the scene loads, so the values must come from the store on entry.
  PrefKeys::kSound.set(store(), 0.3f);
  PrefKeys::kTotalEarning.set(store(), 250);
  engine.time().timeScale = 0;  // as a paused hunt leaves it
  // Checked before loading, so that the later true can only be the menu's doing.
  EXPECT_FALSE(engine.require<DisplaySettings>().keepScreenAwake());
  engine.scenes().loadNow("MainMenu");
  // The backdrop's orbit cameras restart time too: held back, only the menu's own reset is seen.
  const auto orbits = engine.world().findObjectsOfType<MouseOrbitScript>();
  // Without this check an empty list would make the loop below do nothing, and the test could pass
  // without separating the two resets.
  ASSERT_FALSE(orbits.empty());
  // Must happen between the load and the first frame, before the cameras get an update.
  for (MouseOrbitScript* orbit : orbits) orbit->setEnabled(false);
  engine.frame();
  EXPECT_TRUE(engine.require<DisplaySettings>().keepScreenAwake()) << "a menu is read, not touched";
  EXPECT_FLOAT_EQ(AudioListener::volume(engine), 0.3f);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1) << "the main menu restarts time itself";
  EXPECT_EQ(text("/Canvas/MainMenuPanel/Coins/TotalEarning"), "250");
  // Written straight to the store with nothing else told about it: the label has to pick it up in
  // the next frame.
  PrefKeys::kTotalEarning.set(store(), 450);
  engine.frame();
  EXPECT_EQ(text("/Canvas/MainMenuPanel/Coins/TotalEarning"), "450");
}

TEST_F(MainMenuTest, PlayGoesOnToTheRosterBehindTheLoadingBar) {
  openMainMenu();
  click("/Canvas/MainMenuPanel/Menu/PlayButton");
  EXPECT_TRUE(shown(kLoading));
  // The loading bar must still be running at 0.3 s and be finished by 0.8 s, so its length may
  // only change within those bounds.
  engine.run(0.3f);
  EXPECT_TRUE(shown(kMain)) << "still loading";
  engine.run(0.5f);
  EXPECT_FALSE(shown(kMain));
  EXPECT_TRUE(shown(kRoster));
  EXPECT_FALSE(shown(kLoading));
  EXPECT_FLOAT_EQ(object("/Canvas/LoadingPanel/LoadingBar").getComponent<Slider>()->value(), 100);
  // The leading space belongs to the label's exact text.
  EXPECT_EQ(text("/Canvas/LoadingPanel/LoadingText"), " 100 %");
}

TEST_F(MainMenuTest, HoldingBackOpensTheQuitPanelWhoseAnswersCloseItOrQuit) {
  openMainMenu();
  Input& input = engine.require<InputSystem>().input();
  input.injectKey(Key::Escape, KeyAction::Down);
  engine.frame();
  EXPECT_TRUE(shown("/Canvas/ExitPanel"));
  // Released, with a frame to register it, before the answer is clicked; otherwise Escape would
  // still be held while the panel closes.
  input.injectKey(Key::Escape, KeyAction::Up);
  engine.frame();
  click("/Canvas/ExitPanel/Box/NoButton");
  EXPECT_FALSE(shown("/Canvas/ExitPanel"));
  // Closing with "no" must leave no quit request behind, or the check after "yes" would prove
  // nothing.
  EXPECT_FALSE(engine.quitRequested());

  click("/Canvas/MainMenuPanel/Menu/QuitButton");
  click("/Canvas/ExitPanel/Box/YesButton");
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MainMenuTest, ARewardedAdPaysOneHundredOnlyWhileTheMainMenuIsUp) {
  startWithFacade();
  openMainMenu();
  AdsPluginScript* ads = AdsPluginScript::Instance();
  ASSERT_NE(ads, nullptr);
  ads->onRewardedAdComplete.raise(engine.log());
  // Expects a fresh store: the balance goes from 0 to 100.
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), 100);

  // On to mode selection: nobody on screen pays.
  click("/Canvas/MainMenuPanel/Menu/PlayButton");
  engine.run(1);
  // The first animal is owned from the start, so it can be confirmed without buying.
  click("/Canvas/AnimalSelectionPanel/SelectButton");
  engine.run(1);
  ASSERT_TRUE(shown(kMode));
  ads->onRewardedAdComplete.raise(engine.log());
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), 100) << "nobody on screen to pay";

  // Back again through the roster: registered once, not twice.
  click("/Canvas/ModeSelectionPanel/Box/BackButton");
  engine.run(1);
  click("/Canvas/AnimalSelectionPanel/BackButton");
  engine.run(1);
  ASSERT_TRUE(shown(kMain));
  ads->onRewardedAdComplete.raise(engine.log());
  // One more payment on top of 100. A listener registered a second time on the way back would make
  // it 300.
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), 200);
}

TEST_F(MainMenuTest, TheOpeningCoverLetsPressesThroughOnceTheMenuIsDrawnAndShowsOncePerRun) {
  openMainMenu();
  ASSERT_TRUE(shown("/Canvas/IntroLoading")) << "the run's first menu has its cover";
  // A real press where Play is drawn, through the window's pointer events.
  UiSystem& ui = engine.require<UiSystem>();
  // Lays the canvas out now, so the button's rectangle is current when it is read for the press
  // position.
  ui.layout();
  // Pointer events arrive in window coordinates while the rectangle is in the UI's own, so its
  // centre has to be converted.
  const glm::vec2 play = ui.frame().toWindow(
      object("/Canvas/MainMenuPanel/Menu/PlayButton").getComponent<RectTransform>()->worldRect().center());
  Input& input = engine.require<InputSystem>().input();
  // The pointer moves onto the button first, then press and release each get their own frame, as a
  // real click would.
  input.mouseMoveEvent(play, {0, 0});
  input.mouseButtonEvent(0, true, play);
  engine.frame();
  input.mouseButtonEvent(0, false, play);
  engine.frame();
  EXPECT_TRUE(shown(kLoading)) << "Play answered while the cover still shows";
  EXPECT_TRUE(shown("/Canvas/IntroLoading"));
  // The cover's opacity at this moment, for comparison a second later; only the direction of the
  // change is tested, not the curve.
  const float fading = object("/Canvas/IntroLoading").getComponent<CanvasGroup>()->alpha;
  engine.run(1);
  EXPECT_LT(object("/Canvas/IntroLoading").getComponent<CanvasGroup>()->alpha, fading) << "it fades as it fills";
  // Together with the second above this passes the cover's full length, about 2.2 s.
  engine.run(1.2);
  EXPECT_FALSE(shown("/Canvas/IntroLoading"));

  // Back from a hunt in the same run: the menu answers at once, with no cover.
  engine.scenes().loadNow("MainMenu");
  engine.frame();
  EXPECT_FALSE(shown("/Canvas/IntroLoading"));
  EXPECT_TRUE(shown(kMain));
}

TEST_F(MainMenuTest, ARewardedAdAtTheTopOfTheBalanceLeavesItAtTheTop) {
  startWithFacade();
  openMainMenu();
  AdsPluginScript* ads = AdsPluginScript::Instance();
  ASSERT_NE(ads, nullptr);
  // Only 30 below the largest int, so adding 100 would overflow by 70. The payment has to stop at
  // the limit.
  PrefKeys::kTotalEarning.set(store(), INT_MAX - 30);
  ads->onRewardedAdComplete.raise(engine.log());
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), INT_MAX) << "paid by the main menu";

  click("/Canvas/MainMenuPanel/Menu/PlayButton");
  engine.run(1);
  ASSERT_TRUE(shown(kRoster));
  // Lowered again because the first payment left the balance at the top, where a roster that paid
  // nothing would pass as well.
  PrefKeys::kTotalEarning.set(store(), INT_MAX - 30);
  ads->onRewardedAdComplete.raise(engine.log());
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store()), INT_MAX) << "paid by the roster";
}

TEST_F(MainMenuTest, SettingsShowTheStoredVolumeAndQualityAndStoreWhatIsChosen) {
  struct Case {
    int storedQuality;
    int selected;
    const char* name;
  };
  // An index beyond the offered levels (a damaged store) selects the nearest one.
  for (const Case& c : {Case{0, 0, "Low"}, Case{2, 2, "High"}, Case{7, 2, "High"}, Case{-3, 0, "Low"}}) {
    PrefKeys::kSound.set(store(), 0.6f);
    // Stored before the menu opens. An index of 7 must select 2, the highest level, and -3 must
    // select 0.
    PrefKeys::kQuality.set(store(), c.storedQuality);
    openMainMenu();
    click("/Canvas/MainMenuPanel/Menu/SettingsButton");
    engine.frame();
    // Looked up again in each pass, since the menu is reopened every time.
    auto* settings = object("/Canvas/SettingsPanel").getComponent<SettingScript>();
    EXPECT_EQ(settings->qualityLevel(), c.selected) << c.storedQuality;
    EXPECT_EQ(text("/Canvas/SettingsPanel/Box/QualityValue"), c.name);
    EXPECT_FLOAT_EQ(object("/Canvas/SettingsPanel/Box/VolumeSlider").getComponent<Slider>()->value(), 0.6f);
  }

  // The panel is still open from the last case, whose stored quality was -3; choosing a level
  // replaces that with a valid index.
  click("/Canvas/SettingsPanel/Box/QualityMedium");
  EXPECT_EQ(PrefKeys::kQuality.get(store()), 1);
  EXPECT_EQ(text("/Canvas/SettingsPanel/Box/QualityValue"), "Medium");
  // Setting the slider's value must both change the volume heard now and store it, with no
  // separate confirmation.
  object("/Canvas/SettingsPanel/Box/VolumeSlider").getComponent<Slider>()->setValue(0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(engine), 0.25f);
  EXPECT_FLOAT_EQ(PrefKeys::kSound.get(store()), 0.25f);

  click("/Canvas/SettingsPanel/Box/CloseButton");
  engine.run(0.3);  // the panel shrinks and fades away first
  EXPECT_FALSE(shown("/Canvas/SettingsPanel"));
  EXPECT_TRUE(shown(kMain));
}

}  // namespace
}  // namespace prowl::test
