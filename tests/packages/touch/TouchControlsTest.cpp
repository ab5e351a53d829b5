// On-screen controls feeding the input state: the joystick's axes, the look pad's motion, buttons
// holding keys, several fingers at once, and controls switched off while held.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"
#include "packages/touch/TouchButton.h"
#include "packages/touch/TouchJoystick.h"
#include "packages/touch/TouchPackage.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Stick centred at (200, 200), 300 wide with a radius of 100; look pad on the right half; attack and jump buttons.
const char* kControls = R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
  {"name":"Look","components":[{"type":"RectTransform","anchorMin":[0.5,0],"anchorMax":[1,1],"pivot":[0,0],"sizeDelta":[0,0]},
    {"type":"Image","color":[1,1,1,0]},{"type":"TouchLookPad","sensitivity":0.5}]},
  {"name":"Stick","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0.5,0.5],
      "anchoredPosition":[200,200],"sizeDelta":[300,300]},{"type":"Image"},{"type":"TouchJoystick","radius":100,"knob":"#/Canvas/Stick/Knob"}],
   "children":[{"name":"Knob","components":[{"type":"RectTransform","sizeDelta":[60,60]},{"type":"Image"}]}]},
  {"name":"Attack","components":[{"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],
      "anchoredPosition":[-50,50],"sizeDelta":[150,150]},{"type":"Image"},{"type":"TouchButton","key":"F"}]},
  {"name":"Jump","components":[{"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],"pivot":[1,0],
      "anchoredPosition":[-250,50],"sizeDelta":[150,150]},{"type":"Image"},{"type":"TouchButton","button":"Jump"}]}]}]})";

// Loads the control scene into an engine with the touch package. Tests send finger events straight
// to the input state, then run a frame so that the controls turn them into axes, keys and buttons;
// the values are read after that frame.
class TouchControlsTest : public ::testing::Test {
 protected:
  TouchControlsTest() : engine(test::testConfig()) {
    // Comes before the scene is loaded, because the scene names component types that belong to the
    // touch package.
    installTouch(engine);
    input = &engine.require<InputSystem>().input();
    test::loadScene(engine, kControls);
  }
  // Test positions count y upwards from the bottom, as the scene's anchors do, while touch events
  // count it downwards on a screen 1080 high. The stick's centre (200, 200) becomes (200, 880).
  static glm::vec2 px(glm::vec2 ref) { return {ref.x, 1080 - ref.y}; }
  void finger(int id, TouchAction a, glm::vec2 ref) { input->touchEvent(id, a, px(ref)); }
  // The result is dereferenced unchecked, so the path must name an object of the loaded scene.
  GameObject& find(const char* path) { return *engine.world().find(path); }

  Engine engine;
  Input* input = nullptr;
};

TEST_F(TouchControlsTest, TheJoystickFeedsTheMoveAxesUntilTheFingerLifts) {
  struct Step {
    TouchAction action;
    glm::vec2 at;
    float horizontal, vertical;
  };
  // The rows are one gesture by one finger, so their order matters. Each value is the offset from
  // the centre divided by the radius: 50 / 100 gives 0.5, and 5 / 100 falls in the dead zone. An
  // offset of (800, 800) is cut to length 1, which leaves 0.7071 on each axis.
  const Step steps[] = {
      {TouchAction::Down, {300, 200}, 1, 0},                      // right edge
      {TouchAction::Move, {200, 250}, 0, 0.5f},                   // half way up
      {TouchAction::Move, {200, 205}, 0, 0},                      // inside the dead zone
      {TouchAction::Move, {-400, 200}, -1, 0},                    // far outside: held at full deflection
      {TouchAction::Move, {1000, 1000}, 0.7071068f, 0.7071068f},  // over the look pad, still the stick's finger
      {TouchAction::Up, {1000, 1000}, 0, 0},
  };
  for (const Step& s : steps) {
    finger(1, s.action, s.at);
    engine.frame();
    EXPECT_NEAR(input->getAxis("Horizontal"), s.horizontal, 1e-4f) << s.at.x << "," << s.at.y;
    EXPECT_NEAR(input->getAxis("Vertical"), s.vertical, 1e-4f) << s.at.x << "," << s.at.y;
  }
  // The finger ended over the look pad, but a touch belongs to the control it went down on, so no
  // look motion may result.
  EXPECT_EQ(input->getAxis("Mouse X"), 0) << "the look pad never had the stick's finger";
}

TEST_F(TouchControlsTest, TheKnobShowsTheStickWithinItsRadius) {
  // The finger is 140 to the right of the centre: inside the 300-wide control, whose half width is
  // 150, but past the radius of 100 at which the knob stops.
  finger(1, TouchAction::Down, {340, 200});
  engine.frame();
  auto* knob = find("/Canvas/Stick/Knob").getComponent<RectTransform>();
  EXPECT_EQ(knob->anchoredPosition, glm::vec2(100, 0));
  finger(1, TouchAction::Up, {340, 200});
  engine.frame();
  EXPECT_EQ(knob->anchoredPosition, glm::vec2(0, 0));
}

TEST_F(TouchControlsTest, TheLookPadTurnsFingerMotionIntoMouseAxesForThatFrameOnly) {
  finger(2, TouchAction::Down, {1200, 500});
  // This frame lets the pad take the finger at its starting point, from which the next move is
  // measured.
  engine.frame();
  finger(2, TouchAction::Move, {1240, 490});
  engine.frame();
  // 40 and -10 reference units at 0.5 degrees each, as a rate over the frame; the finger went down,
  // which tilts the view down.
  const float dt = engine.time().unscaledDeltaTime;
  // 40 units at 0.5 make 20, divided by the frame time because the axis is a rate: code that
  // multiplies it by the frame time gets the 20 back.
  EXPECT_FLOAT_EQ(input->getAxis("Mouse X"), 20 / dt);
  EXPECT_FLOAT_EQ(input->getAxis("Mouse Y"), 5 / dt);
  engine.frame();
  // The finger is still down but has not moved, so the motion of the frame before must not linger.
  EXPECT_FLOAT_EQ(input->getAxis("Mouse X"), 0);

  // The mouse turns the camera through its own motion; the pad does not add it a second time.
  input->setPointerCaptured(true);
  // Puts the mouse over the pad without any motion, so that the press that follows lands on the
  // pad.
  input->mouseMoveEvent(px({1200, 500}), {0, 0});
  input->mouseButtonEvent(0, true);
  engine.frame();
  input->mouseMoveEvent(px({1300, 500}), {100, 0});
  engine.frame();
  // Only the mouse's own 100 units count. Had the pad counted the drag too, another 100 times 0.5
  // would be in the sum. The frame time read earlier is used again, so the test relies on frames
  // of equal length.
  EXPECT_FLOAT_EQ(input->getAxis("Mouse X"), 100 * input->settings().mouseSensitivity / dt);
}

TEST_F(TouchControlsTest, ButtonsHoldTheirKeyWhileTouchedAlongsideTheStick) {
  finger(1, TouchAction::Down, {250, 200});   // stick
  finger(2, TouchAction::Down, {1800, 120});  // attack
  engine.frame();
  EXPECT_TRUE(input->getKeyDown(Key::F));
  EXPECT_NEAR(input->getAxis("Horizontal"), 0.5f, 1e-5f);
  engine.frame();
  EXPECT_TRUE(input->getKey(Key::F));
  // The key is still held, but the press itself is reported for one frame only.
  EXPECT_FALSE(input->getKeyDown(Key::F));
  // Down and up both arrive before the next frame. The tap must not be lost, so the press is
  // reported in that frame and the release in the one after.
  finger(3, TouchAction::Down, {1600, 120});  // jump, a quick tap
  finger(3, TouchAction::Up, {1600, 120});
  finger(2, TouchAction::Up, {1800, 120});
  engine.frame();
  // The press of F was reported frames ago, so its release shows at once, unlike that of the quick
  // tap.
  EXPECT_TRUE(input->getKeyUp(Key::F));
  EXPECT_TRUE(input->getButtonDown("Jump"));
  engine.frame();
  EXPECT_TRUE(input->getButtonUp("Jump"));
  EXPECT_NEAR(input->getAxis("Horizontal"), 0.5f, 1e-5f) << "the stick's finger is still down";
}

TEST_F(TouchControlsTest, AControlSwitchedOffWhileHeldLetsGo) {
  finger(1, TouchAction::Down, {300, 200});
  finger(2, TouchAction::Down, {1800, 120});
  engine.frame();
  ASSERT_TRUE(input->getKey(Key::F));
  // Neither finger gets an up event in this test, so switching the objects off is all that can
  // release the key and centre the stick.
  find("/Canvas/Attack").setActive(false);
  find("/Canvas/Stick").setActive(false);
  engine.frame();
  EXPECT_FALSE(input->getKey(Key::F));
  // The release is also reported as an event, so code that waits for the key to come up is not
  // left waiting.
  EXPECT_TRUE(input->getKeyUp(Key::F));
  EXPECT_EQ(input->getAxis("Horizontal"), 0);
}

TEST_F(TouchControlsTest, ControlsWithoutAnythingToPressSayWhichOneIsWrong) {
  // Blank names nothing to press and Typo names a button the input does not know. Loading still
  // goes through, and both messages are logged without a frame being run, each with the path of
  // its object.
  test::loadScene(engine, R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Blank","components":[{"type":"RectTransform"},{"type":"TouchButton"}]},
    {"name":"Typo","components":[{"type":"RectTransform"},{"type":"TouchButton","button":"Jmup"}]}]}]})");
  EXPECT_TRUE(engine.log().contains("TouchButton on /Canvas/Blank: has neither a key nor a button to press"));
  EXPECT_TRUE(engine.log().contains("TouchButton on /Canvas/Typo: unknown button \"Jmup\""));
}

}  // namespace
}  // namespace prowl
