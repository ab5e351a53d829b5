// The hunt's panels without a mouse: the objective dismissed with confirm, Escape or Start pausing
// (on the objective too), back resuming, and none of those presses reaching the cat (B attacks, A
// jumps); the failure panel's counter.
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "packages/consent/UrlOpener.h"
#include "tests/game/play/GamePlayFixture.h"

namespace prowl::test {
namespace {

// Drives the hunt's panels with injected keys, pad buttons and clicks, then reads back focus,
// visibility, pause state and time scale. The pad helpers work as a pair around one press: the
// first stops after a single frame so a test can look at the press itself, the second lets go and
// gives the panels two frames to change. Every test starts the hunt and runs two seconds before it
// touches a panel.
class HuntPanelKeysTest : public GamePlayTest {
 protected:
  Input& input() { return engine.require<InputSystem>().input(); }
  // With nothing focused this gives "(none)", so a comparison with a path fails with readable text
  // instead of dereferencing null.
  std::string focused() {
    GameObject* f = engine.require<UiSystem>().focused();
    return f ? f->path() : "(none)";
  }
  bool shown(const char* path) { return engine.world().find(path)->activeInHierarchy(); }
  // The path must exist, since the found object is dereferenced. A refused click prints its
  // reason, but the assertion returns only from this helper, so the calling test carries on.
  void click(const char* path) {
    auto refused = engine.require<UiSystem>().click(*engine.world().find(path));
    ASSERT_FALSE(refused) << *refused;
  }
  // Leaves the button held; follow it with unpad for the same button, or later steps run with it
  // still down.
  void pad(GamepadButton b) {
    input().gamepadButtonEvent(b, true);
    engine.frame();
  }
  void unpad(GamepadButton b) {
    input().gamepadButtonEvent(b, false);
    engine.frames(2);
  }
};

TEST_F(HuntPanelKeysTest, TheObjectivePauseAndResumeWorkWithKeysAndWithTheGamepad) {
  start({2, 1, 0});
  engine.run(2);  // the animals appear after 1.1 s of real time
  ASSERT_TRUE(shown("/Canvas/ObjectivePanel"));
  EXPECT_EQ(focused(), "/Canvas/ObjectivePanel/OkButton");
  pad(GamepadButton::A);
  // Has to be read between pad and unpad: a button-down lasts for the frame of the press, so after
  // two more frames this would pass even if the confirm had leaked into a jump.
  EXPECT_FALSE(input().getButtonDown("Jump")) << "the confirm is the panel's, not a jump";
  unpad(GamepadButton::A);
  ASSERT_TRUE(gm->isGameStarted);
  EXPECT_FALSE(shown("/Canvas/ObjectivePanel"));
  EXPECT_EQ(engine.require<UiSystem>().focused(), nullptr) << "in play the display's pause button takes no focus";

  // The second pass relies on the first having resumed play, as both run in the same hunt.
  for (bool gamepad : {false, true}) {
    SCOPED_TRACE(gamepad ? "gamepad" : "keyboard");
    if (gamepad) {
      pad(GamepadButton::Start);
      unpad(GamepadButton::Start);
    } else {
      input().injectKey(Key::Escape, KeyAction::Tap);
      engine.frames(2);
    }
    ASSERT_TRUE(gm->isGamePaused);
    EXPECT_TRUE(shown("/Canvas/PausePanel"));
    EXPECT_EQ(focused(), "/Canvas/PausePanel/Box/ResumeButton");
    if (gamepad) {
      pad(GamepadButton::B);
      EXPECT_FALSE(input().getKey(Key::F)) << "back on the pause panel is no attack";
      unpad(GamepadButton::B);
    } else {
      input().injectKey(Key::Escape, KeyAction::Tap);
      engine.frames(2);
    }
    // If one press were handled both as back and as pause, the hunt would resume and pause again,
    // and the flag would still be true here.
    EXPECT_FALSE(gm->isGamePaused) << "back resumes, and the same press does not pause again";
    EXPECT_FALSE(shown("/Canvas/PausePanel"));
  }

  // The counterpart of the check inside the loop: it proves that B does arrive as F in play,
  // without which the missing F on the pause panel would mean nothing.
  pad(GamepadButton::B);
  EXPECT_TRUE(input().getKey(Key::F)) << "in play B is the attack";
  unpad(GamepadButton::B);
  EXPECT_FALSE(gm->isGamePaused);
}

TEST_F(HuntPanelKeysTest, EscapeOnTheObjectivePausesAndResumeBringsTheObjectiveBack) {
  start({2, 1, 0});
  engine.run(2);
  ASSERT_TRUE(shown("/Canvas/ObjectivePanel"));
  input().injectKey(Key::Escape, KeyAction::Tap);
  engine.frames(2);
  EXPECT_TRUE(shown("/Canvas/PausePanel")) << "Escape pauses";
  EXPECT_FALSE(shown("/Canvas/ObjectivePanel"));
  EXPECT_TRUE(gm->isGamePaused);
  EXPECT_FALSE(gm->isGameStarted) << "the objective was not dismissed";
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0);

  // The second Escape has to undo only the pause. Time scale is 0 both while paused and during
  // set-up, so the panels and the two flags tell the states apart.
  input().injectKey(Key::Escape, KeyAction::Tap);
  engine.frames(2);
  EXPECT_FALSE(shown("/Canvas/PausePanel"));
  EXPECT_TRUE(shown("/Canvas/ObjectivePanel")) << "resume returns to the objective";
  EXPECT_FALSE(gm->isGamePaused);
  EXPECT_FALSE(gm->isGameStarted);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0) << "set-up still holds time";

  click("/Canvas/ObjectivePanel/OkButton");
  EXPECT_TRUE(gm->isGameStarted);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  // Same two presses as before, but with the hunt started the resume must lead to the play panel,
  // not the objective.
  input().injectKey(Key::Escape, KeyAction::Tap);
  engine.frames(2);
  EXPECT_TRUE(gm->isGamePaused) << "in play Escape still pauses";
  input().injectKey(Key::Escape, KeyAction::Tap);
  engine.frames(2);
  EXPECT_FALSE(gm->isGamePaused);
  EXPECT_TRUE(shown("/Canvas/GamePlayPanel"));
  EXPECT_FALSE(shown("/Canvas/ObjectivePanel")) << "a pause in play resumes to play";
}

TEST_F(HuntPanelKeysTest, TheFailurePanelCountsTheLostCoinsOnALabelItShows) {
  start({2, 1, 0});
  engine.run(2);
  click("/Canvas/ObjectivePanel/OkButton");
  // The kill has to come before the failure, so that there are coins for the counter to show as
  // lost.
  gm->EnemykilledMsgFunction();  // one kill's coins, then the death
  gm->LevelFailedFunction();
  engine.run(3.5f + 1.7f);
  ASSERT_TRUE(shown("/Canvas/LevelFailedPanel"));
  EXPECT_TRUE(shown("/Canvas/LevelFailedPanel/LostCoins"));
  EXPECT_EQ(engine.world().find("/Canvas/LevelFailedPanel/LostCoins")->getComponent<Text>()->text, " 200");
}

TEST_F(HuntPanelKeysTest, RateOnTheDesktopOpensTheGamesWebPageNotAPhoneStore) {
  start({2, 1, 0});
  engine.run(2);
  click("/Canvas/ObjectivePanel/OkButton");
  input().injectKey(Key::Escape, KeyAction::Tap);
  engine.frames(2);
  ASSERT_TRUE(gm->isGamePaused);
  click("/Canvas/PausePanel/RateButton");
  const auto& requests = engine.require<UrlOpener>().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().url.rfind("https://", 0), 0u) << requests.back().url;
  EXPECT_EQ(requests.back().url.find("play.google"), std::string::npos);
  EXPECT_TRUE(requests.back().error.empty()) << requests.back().error;
}

}  // namespace
}  // namespace prowl::test
