// Control hints: the keys named for the keyboard, the buttons after a gamepad press, the touch text
// on a touch screen, and a first-seconds hint that fades after its seconds of play.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {
namespace {

// Each test splices its own hint component into a small canvas, then feeds device events or time
// into the engine and reads back the label's text and the opacity of the box behind it. A test has
// to call load first, because the accessors dereference what they look up without a check. Events
// take effect on the hint when a frame runs, so a frame stands between each input and its check.
class KeyHintTest : public ::testing::Test {
 protected:
  KeyHintTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }
  void load(const std::string& hint) {
    loadScene(engine, R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Hint","components":[{"type":"RectTransform"},{"type":"Image","color":[0,0,0,0.5]},)" +
                          hint + R"(],"children":[{"name":"Text","components":[{"type":"RectTransform"},
          {"type":"Text","color":[1,1,1,0.8]}]}]}]}]})");
    engine.frame();
  }
  Input& input() { return engine.require<InputSystem>().input(); }
  GameObject& hint() { return *engine.world().find("/Canvas/Hint"); }
  Text& text() { return *engine.world().find("/Canvas/Hint/Text")->getComponent<Text>(); }
  Image& backdrop() { return *hint().getComponent<Image>(); }

  Engine engine;
};

TEST_F(KeyHintTest, NamesTheControlsOfTheDeviceLastUsed) {
  // The format ends in an unknown name and an unclosed brace on purpose: both must come out as
  // written.
  load(R"({"type":"KeyHint","format":"{sprint}|{bite}|{special}|{howl}|{jump}|{fly}|{bite",
           "touchFormat":"Tap Bite"})");
  struct Step {
    const char* what;
    void (*use)(Input&);
    const char* shown;
  };
  // The steps share one hint and run in order, so the key step also proves the way back from the
  // pad's names.
  const Step steps[] = {
      {"at first", [](Input&) {}, "Left Shift|F / Left click|P / Right click|H|Space|{fly}|{bite"},
      {"a pad button", [](Input& in) { in.gamepadButtonEvent(GamepadButton::Start, true); }, "LB|B|Y|X|A|{fly}|{bite"},
      {"a key", [](Input& in) { in.keyEvent(Key::W, true); },
       "Left Shift|F / Left click|P / Right click|H|Space|{fly}|{bite"},
      {"a touch",
       [](Input& in) {
         in.touchEvent(3, TouchAction::Down, {10, 10});
       },
       "Tap Bite"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.use(input());
    engine.frame();
    EXPECT_EQ(text().text, s.shown);
    EXPECT_GT(backdrop().alpha(), 0.0f);
  }
}

// A key badge: the key alone, and no box at all on a touch screen.
TEST_F(KeyHintTest, WithNothingToSayForTouchItShowsNoEmptyBox) {
  load(R"({"type":"KeyHint","format":"{special}","nameMouse":false})");
  EXPECT_EQ(text().text, "P");
  input().touchEvent(1, TouchAction::Down, {10, 10});
  engine.frame();
  EXPECT_EQ(text().text, "");
  EXPECT_FLOAT_EQ(backdrop().alpha(), 0.0f);
  input().gamepadButtonEvent(GamepadButton::A, true);
  engine.frame();
  EXPECT_EQ(text().text, "Y");
  // The authored 0.5 returns, so emptying the box must not lose the alpha it was given.
  EXPECT_FLOAT_EQ(backdrop().alpha(), 0.5f);
}

TEST_F(KeyHintTest, AFirstSecondsHintFadesAfterItsSecondsOfPlayThenHidesForGood) {
  load(R"({"type":"KeyHint","format":"{bite}","showSeconds":2,"fadeSeconds":1})");
  engine.time().timeScale = 0;
  engine.run(5.0f);
  EXPECT_TRUE(hint().activeSelf()) << "paused time does not count";
  engine.time().timeScale = 1;
  engine.run(1.9f);
  EXPECT_FLOAT_EQ(text().alpha(), 0.8f);
  // 1.9 + 0.6 = 2.5 s played, half way through the one-second fade: 0.8 falls to 0.4 and 0.5 to
  // 0.25.
  engine.run(0.6f);
  EXPECT_NEAR(text().alpha(), 0.4f, 0.05f);
  EXPECT_NEAR(backdrop().alpha(), 0.25f, 0.03f);
  // Hidden with its panel for a while, it picks up where it was.
  hint().setActive(false);
  // These 3 s would outlast the half second of fade that is left if hidden time counted.
  engine.run(3.0f);
  hint().setActive(true);
  engine.frame();
  EXPECT_TRUE(hint().activeSelf());
  // About 3.1 s of play in all, past the 2 + 1 s the hint lives.
  engine.run(0.6f);
  EXPECT_FALSE(hint().activeSelf());
}

}  // namespace
}  // namespace prowl::test
