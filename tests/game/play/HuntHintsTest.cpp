// The hunt as a newcomer meets it in the shipped scene: the objective and the first seconds of play
// name the keys, then the pad's buttons once a pad is used; the special's button carries its key
// and refuses a press while it recharges; paws are heard walking.
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "tests/game/play/GamePlayFixture.h"

namespace prowl::test {
namespace {

class HuntHintsTest : public GamePlayTest {
 protected:
  Input& input() { return engine.require<InputSystem>().input(); }
  std::string text(const char* path) { return engine.world().find(path)->getComponent<Text>()->text; }
  bool shown(const char* path) { return engine.world().find(path)->activeInHierarchy(); }
  std::size_t plays(std::size_t since, std::string_view clip) {
    std::size_t n = 0;
    for (const AudioPlay& p : engine.require<AudioSystem>().recorder().since(since)) n += p.clip == clip;
    return n;
  }
  static bool names(const std::string& hint, std::initializer_list<const char*> controls) {
    for (const char* c : controls)
      if (hint.find(std::string("<b>") + c + "</b>") == std::string::npos) return false;
    return true;
  }
  static constexpr const char* kObjectiveKeys = "/Canvas/ObjectivePanel/Keys";
  static constexpr const char* kPlayHint = "/Canvas/GamePlayPanel/ControlsHint";
  static constexpr const char* kPlayHintText = "/Canvas/GamePlayPanel/ControlsHint/Text";
  static constexpr const char* kSpecialKey = "/Canvas/GamePlayPanel/SpecialButton/Key/Text";
};

TEST_F(HuntHintsTest, TheObjectiveAndTheFirstSecondsNameTheKeysThenThePadsButtons) {
  start({2, 1, 0});
  engine.run(2);
  ASSERT_TRUE(shown(kObjectiveKeys));
  EXPECT_TRUE(names(text(kObjectiveKeys), {"Left Shift", "F / Left click", "P / Right click"})) << text(kObjectiveKeys);

  // A pad user moves the panel's focus with the d-pad and confirms with A.
  input().gamepadButtonEvent(GamepadButton::DpadDown, true);
  engine.frame();
  input().gamepadButtonEvent(GamepadButton::DpadDown, false);
  EXPECT_TRUE(names(text(kObjectiveKeys), {"LB", "B", "Y"})) << text(kObjectiveKeys);
  input().gamepadButtonEvent(GamepadButton::A, true);
  engine.frame();
  input().gamepadButtonEvent(GamepadButton::A, false);
  engine.frames(2);
  ASSERT_TRUE(gm->isGameStarted);
  ASSERT_TRUE(shown(kPlayHint));
  EXPECT_TRUE(names(text(kPlayHintText), {"LB", "B", "Y"})) << text(kPlayHintText);
  EXPECT_EQ(text(kSpecialKey), "Y");

  input().injectKey(Key::W, KeyAction::Tap);
  engine.frame();
  EXPECT_TRUE(names(text(kPlayHintText), {"Left Shift", "F / Left click", "P / Right click"})) << text(kPlayHintText);
  EXPECT_EQ(text(kSpecialKey), "P");

  engine.run(8);
  EXPECT_TRUE(shown(kPlayHint)) << "still the first seconds";
  engine.run(8);
  EXPECT_FALSE(shown(kPlayHint)) << "gone once the first seconds are over";
  EXPECT_TRUE(shown("/Canvas/GamePlayPanel/SpecialButton/Key")) << "the special's key stays";
}

TEST_F(HuntHintsTest, InPlayTheSpecialRefusesWhileRechargingAndPawsAreHeard) {
  start({2, 1, 0});
  engine.run(2);
  gm->ObjectiveOkButton();
  engine.run(1);
  std::size_t mark = engine.require<AudioSystem>().recorder().next();
  input().injectKey(Key::P, KeyAction::Tap);
  engine.run(1);
  input().injectKey(Key::P, KeyAction::Tap);
  engine.frame();
  EXPECT_EQ(plays(mark, "special_not_ready"), 1u);

  mark = engine.require<AudioSystem>().recorder().next();
  engine.run(2);
  EXPECT_EQ(plays(mark, "footstep"), 0u) << "standing";
  input().injectAxis("Vertical", 1);
  engine.run(3);
  EXPECT_GE(plays(mark, "footstep"), 4u) << "walking";
}

}  // namespace
}  // namespace prowl::test
