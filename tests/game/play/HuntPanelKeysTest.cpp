// The hunt's panels without a mouse: the objective dismissed with confirm, Escape or Start pausing,
// back resuming, and none of those presses reaching the cat (B attacks, A jumps).
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/play/GamePlayFixture.h"

namespace prowl::test {
namespace {

// Injects key and button presses into the real input system, runs frames, and reads the outcome
// from the UI focus, the panels' active state and the flags in gm. The single test walks through
// one hunt in order: dismiss the objective, then pause and resume by keyboard and by gamepad, then
// attack. Each stage starts from the state the one before it left, so the keyboard round has to
// end unpaused.
class HuntPanelKeysTest : public GamePlayTest {
 protected:
  Input& input() { return engine.require<InputSystem>().input(); }
  std::string focused() {
    GameObject* f = engine.require<UiSystem>().focused();
    return f ? f->path() : "(none)";
  }
  bool shown(const char* path) { return engine.world().find(path)->activeInHierarchy(); }
  // Returns after one frame with the button still held, so a test can check what the press did in
  // that frame before unpad releases it.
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
  EXPECT_FALSE(input().getButtonDown("Jump")) << "the confirm is the panel's, not a jump";
  unpad(GamepadButton::A);
  ASSERT_TRUE(gm->isGameStarted);
  EXPECT_FALSE(shown("/Canvas/ObjectivePanel"));
  EXPECT_EQ(engine.require<UiSystem>().focused(), nullptr) << "in play the display's pause button takes no focus";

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
    EXPECT_FALSE(gm->isGamePaused) << "back resumes, and the same press does not pause again";
    EXPECT_FALSE(shown("/Canvas/PausePanel"));
  }

  // The counterpart of the check in the loop: B does reach Key::F once the panel is gone, so the
  // earlier false came from the panel and not from an unmapped button.
  pad(GamepadButton::B);
  EXPECT_TRUE(input().getKey(Key::F)) << "in play B is the attack";
  unpad(GamepadButton::B);
  EXPECT_FALSE(gm->isGamePaused);
}

}  // namespace
}  // namespace prowl::test
