// The input state model: frame edges, taps, sources, axes, gamepad, pointers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace prowl {
namespace {

// Feeds events straight into Input, with no engine or window, and checks what it reports. Events
// arrive through the device, automation or on-screen calls, beginFrame(dt) turns what has gathered
// into one frame's state, and the getters are read after it, so where beginFrame stands in a test
// is part of what it checks. Each case works on Inputs of its own, so no state passes between
// tests. Most frames last kDt, in which an axis smoothed at 3 units per second moves by 0.3.
constexpr float kDt = 0.1f;

// The three answers for one key or button in one frame, compared as a whole so that a wrong edge
// cannot hide behind a right held state. In braces the order is held, down, up; down and up can
// both be true in the same frame.
struct Edges {
  bool held, down, up;
  bool operator==(const Edges&) const = default;
};

Edges keyEdges(const Input& in, Key k) { return {in.getKey(k), in.getKeyDown(k), in.getKeyUp(k)}; }
// Asks by button name instead of by key, so it also covers the binding from the Space key to Jump.
Edges jumpEdges(const Input& in) { return {in.getButton("Jump"), in.getButtonDown("Jump"), in.getButtonUp("Jump")}; }

// One press and one release over four frames: held reads true, true, false, false, while down is
// true in the first frame alone and up in the third alone.
TEST(InputFrameTest, WentDownAndWentUpHoldForExactlyOneFrame) {
  Input in;
  in.keyEvent(Key::F, true);
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::F), (Edges{true, true, false}));
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::F), (Edges{true, false, false}));
  in.keyEvent(Key::F, false);
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::F), (Edges{false, false, true}));
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::F), (Edges{false, false, false}));
}

// The second event comes from a source that already holds the key, so the key stays held without a
// new down edge. Otherwise an action tied to the press would fire again with each key repeat.
TEST(InputFrameTest, RepeatedDownEventsFromOneSourceAreOnePress) {
  Input in;
  in.keyEvent(Key::H, true);
  in.beginFrame(kDt);
  in.keyEvent(Key::H, true);  // key repeat
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::H), (Edges{true, false, false}));
}

// By the time the frame begins the key is already up again, so reading the final state alone would
// lose the tap. The press is shown for one whole frame and the release is put off to the next:
// held and down, then up, then nothing.
TEST(InputFrameTest, TapWithinOneFrameIsSeenAsPressThenRelease) {
  Input in;
  in.keyEvent(Key::Space, true);
  in.keyEvent(Key::Space, false);
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::Space), (Edges{true, true, false}));
  EXPECT_EQ(jumpEdges(in), (Edges{true, true, false})) << "the Jump button follows its key, taps included";
  EXPECT_TRUE(in.anyKeyDown());
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::Space), (Edges{false, false, true}));
  EXPECT_EQ(jumpEdges(in), (Edges{false, false, true}));
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::Space), (Edges{false, false, false}));
  EXPECT_EQ(jumpEdges(in), (Edges{false, false, false}));
}

// Unlike in a tap, the key was held when the frame's events began, so the release and the new
// press both belong to this frame and held, down and up are all true together.
TEST(InputFrameTest, ReleaseAndPressAgainWithinAFrameCountsAsANewPress) {
  Input in;
  in.keyEvent(Key::F, true);
  in.beginFrame(kDt);
  in.keyEvent(Key::F, false);
  in.keyEvent(Key::F, true);
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::F), (Edges{true, true, true}));
}

TEST(InputFrameTest, TwoTapsInARowAreTwoPresses) {
  Input in;
  int downs = 0;
  for (int frame = 0; frame < 4; ++frame) {
    // The second tap arrives one frame after the first, just when the release of the first is due.
    // It must still count as a press of its own, and the two spare frames would show up any extra
    // one.
    if (frame == 0 || frame == 1) in.injectKey(Key::P, KeyAction::Tap);
    in.beginFrame(kDt);
    downs += in.getKeyDown(Key::P);
  }
  EXPECT_EQ(downs, 2);
}

// The keyboard, automation and an on-screen control each hold the key separately. Two of them
// letting go causes no up edge; it comes when the last hold ends.
TEST(InputSourceTest, AKeyStaysHeldUntilEverySourceLetsGo) {
  Input in;
  int holder = in.acquireHolder();
  ASSERT_GE(holder, 0);
  in.keyEvent(Key::LeftShift, true);
  in.injectKey(Key::LeftShift, KeyAction::Down);
  in.setVirtualKey(holder, Key::LeftShift, true);
  in.beginFrame(kDt);
  in.keyEvent(Key::LeftShift, false);
  in.injectKey(Key::LeftShift, KeyAction::Up);
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::LeftShift), (Edges{true, false, false})) << "the on-screen button still holds it";
  // Giving back the holder drops whatever it still held, so a control that goes away while pressed
  // needs no separate release call.
  in.releaseHolder(holder);
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::LeftShift), (Edges{false, false, true}));
}

// Each control presses through its own holder number, so the release by a takes away only its own
// hold. Jump stays down because of b, and no up edge appears in between.
TEST(InputSourceTest, TwoOnScreenControlsOnOneKeyDoNotReleaseEachOther) {
  Input in;
  int a = in.acquireHolder(), b = in.acquireHolder();
  ASSERT_NE(a, b);
  in.setVirtualButton(a, "Jump", true);
  in.setVirtualButton(b, "Jump", true);
  in.beginFrame(kDt);
  in.setVirtualButton(a, "Jump", false);
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getButton("Jump"));
  EXPECT_FALSE(in.getButtonUp("Jump"));
}

// A window without focus may not be told of a key's release, so W is let go at once, with a normal
// up edge. F was pressed by automation, which does not depend on focus, and stays held.
TEST(InputSourceTest, FocusLossReleasesDeviceKeysButNotAutomation) {
  Input in;
  in.keyEvent(Key::W, true);
  in.injectKey(Key::F, KeyAction::Down);
  in.beginFrame(kDt);
  in.focusLost();
  in.beginFrame(kDt);
  EXPECT_FALSE(in.getKey(Key::W));
  EXPECT_TRUE(in.getKeyUp(Key::W));
  EXPECT_TRUE(in.getKey(Key::F));
}

// The focus loss has to reach presses that no frame has shown yet, or W would stay down with no
// release to come. It is treated like a tap: seen as pressed in the first frame, released in the
// second, and still up in the third.
TEST(InputSourceTest, FocusLossInTheFrameOfThePressStillReleasesIt) {
  // A press and the focus loss can arrive in one poll (alt-tab): the key is not held yet.
  Input in;
  in.keyEvent(Key::W, true);
  in.mouseButtonEvent(0, true);
  in.focusLost();
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::W), (Edges{true, true, false})) << "the short press is still seen";
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::W), (Edges{false, false, true}));
  EXPECT_FALSE(in.getMouseButton(0));
  in.beginFrame(kDt);
  EXPECT_FALSE(in.getKey(Key::W)) << "no key stays held once the window has lost focus";
}

// The inject calls that take names return an optional error text, so EXPECT_FALSE here means the
// request was accepted and EXPECT_TRUE means it was refused.
TEST(InputAutomationTest, NamesAndActionsAreCheckedAndReportedClearly) {
  Input in;
  EXPECT_FALSE(in.injectKey("LeftShift", "down"));
  EXPECT_FALSE(in.injectKey("escape", "tap")) << "key names ignore case";
  EXPECT_FALSE(in.injectButton("Jump", "tap"));
  EXPECT_FALSE(in.injectAxis("Horizontal", -0.5f));

  auto badKey = in.injectKey("Shift", "down");
  ASSERT_TRUE(badKey);
  EXPECT_NE(badKey->find("unknown key \"Shift\""), std::string::npos) << *badKey;
  auto badAction = in.injectKey("F", "press");
  ASSERT_TRUE(badAction);
  EXPECT_NE(badAction->find("\"down\", \"up\" or \"tap\""), std::string::npos) << *badAction;
  EXPECT_TRUE(in.injectButton("Fire", "down"));
  EXPECT_TRUE(in.injectAxis("Sideways", 1));
  EXPECT_TRUE(in.injectAxis("Horizontal", 2)) << "a move axis is -1..1";
  // NaN compares false against any limit, so a plain range check can let it through. It must be
  // refused on this axis too, though the axis takes values beyond 1, such as the 2.5 used in the
  // next test.
  EXPECT_TRUE(in.injectAxis("Mouse X", std::nanf("")));

  // Accepted and refused requests meet in the same frame. Horizontal still reads -0.5 afterwards,
  // so the refused 2 neither replaced it nor was cut down to 1.
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getKey(Key::LeftShift));
  EXPECT_TRUE(in.getKeyDown(Key::Escape));
  EXPECT_TRUE(in.getButtonDown("Jump"));
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.5f);
  EXPECT_FALSE(in.getKey(Key::F)) << "a refused request changes nothing";
}

TEST(InputAutomationTest, InjectedAxisHoldsUntilChangedAndCombinesWithKeys) {
  Input in;
  in.injectAxis("Vertical", 0.4f);
  in.injectAxis("Mouse X", 2.5f);
  for (int i = 0; i < 3; ++i) {
    in.beginFrame(kDt);
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.4f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 2.5f) << "a delta axis repeats a held value each frame";
  }
  // Keys ramp up past the injected value; the larger magnitude wins.
  in.keyEvent(Key::W, true);
  // The keys' own value starts from 0, not from the injected 0.4: it is 0.3 after this frame, so
  // 0.4 still wins, and 0.6 after the next, which is larger. Adding the two would give 0.7 at
  // once.
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.4f);
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.6f);
  in.injectAxis("Mouse X", 0);
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);
}

// Covers a key, a button and an axis in one call. The axis drops from 1 to 0 in a single frame,
// since an injected value is not eased back the way released keys are.
TEST(InputAutomationTest, ClearInjectedLetsGoOfEverythingAutomationHeld) {
  Input in;
  in.injectKey(Key::F, KeyAction::Down);
  in.injectButton("Jump", "down");
  in.injectAxis("Horizontal", 1);
  in.beginFrame(kDt);
  in.clearInjected();
  in.beginFrame(kDt);
  EXPECT_FALSE(in.getKey(Key::F));
  EXPECT_FALSE(in.getButton("Jump"));
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
}

// Smoothed axis at 3 units/s with 0.1 s frames: each row is one frame's keys and expected value.
TEST(InputAxisTest, HorizontalMovesTowardTheKeysAndSnapsWhenReversed) {
  // The keys as they are during the frame, not events; the loop below works out which events lead
  // from one row to the next.
  struct Row {
    bool right, left;
    float expected;
  };
  // 0.9 plus 0.3 stops at 1.0, and releasing falls back by 0.3 a frame to 0.4. Pressing left there
  // snaps to 0 first and so gives -0.3, where plain easing would give 0.1. With both held the
  // target is 0, so -0.6 rises to -0.3.
  const Row rows[] = {
      {true, false, 0.3f},  {true, false, 0.6f},  {true, false, 0.9f},  {true, false, 1.0f},
      {true, false, 1.0f},  {false, false, 0.7f}, {false, false, 0.4f}, {false, true, -0.3f},  // reversal: from 0
      {false, true, -0.6f}, {true, true, -0.3f},  // both held cancel out and fall back
      {false, false, 0.0f}, {false, false, 0.0f}, {true, false, 0.3f},
  };
  Input in;
  bool right = false, left = false;
  int frame = 0;
  for (const Row& r : rows) {
    // Sends an event only where a row differs from the one before, as a device would. The right
    // arrow and A are used so that one key from each pair of bindings is covered.
    if (r.right != right) in.keyEvent(Key::RightArrow, r.right);
    if (r.left != left) in.keyEvent(Key::A, r.left);
    right = r.right;
    left = r.left;
    in.beginFrame(kDt);
    EXPECT_NEAR(in.getAxis("Horizontal"), r.expected, 1e-5f) << "frame " << frame;
    // The raw value follows the keys at once: 1, -1, or 0 when both or neither are held, whatever
    // the smoothed value is doing.
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), (r.right ? 1.0f : 0.0f) - (r.left ? 1.0f : 0.0f)) << "frame " << frame;
    ++frame;
  }
}

// 3 units per second for 0.25 s is 0.75. The step is in proportion to the time passed in, so a
// frame of 0 s keeps the value although the key is still held.
TEST(InputAxisTest, SmoothingUsesTheFrameTimeItIsGiven) {
  Input in;
  in.keyEvent(Key::W, true);
  in.beginFrame(0.25f);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.75f);
  in.beginFrame(0);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.75f) << "a frame without time moves nothing";
}

TEST(InputAxisTest, CapturedMouseMotionAndTheLookStickFeedTheLookRates) {
  Input in;
  // Taken from the settings so that the expected values below follow the tuning instead of
  // repeating it.
  const float degPerPixel = in.settings().mouseSensitivity;
  in.mouseMoveEvent({110, 50}, {10, 0});
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0) << "a free pointer reaching for the screen turns nothing";

  in.setPointerCaptured(true);
  in.mouseMoveEvent({110, 50}, {10, 0});
  in.mouseMoveEvent({110, 46}, {0, -4});  // y grows downward: moving up tilts the view up, a negative pitch
  in.beginFrame(kDt);
  // The axis is a rate, not a distance. Both motions of the frame add up to (10, -4) pixels, and
  // dividing by 0.1 s makes 10 pixels read as 100 times the sensitivity; a caller that multiplies
  // by the frame time gets the angle back.
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 10 * degPerPixel / kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -4 * degPerPixel / kDt);
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0) << "motion counts for the frame it happened in";
  in.mouseMoveEvent({110, 50}, {10, 0});
  // The motion would be divided by a time of 0 here, which has to give 0 and not an infinite turn.
  in.beginFrame(0);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0) << "a frame without time gives no rate";

  in.gamepadAxisEvent(GamepadAxis::RightX, 1);
  in.beginFrame(kDt);
  // A stick gives a speed already, so full deflection reads as the stick sensitivity itself, with
  // no division by the frame time.
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), in.settings().lookStickSensitivity);
}

TEST(InputAxisTest, OneMouseMotionTurnsTheSameAngleAtAnyFrameRate) {
  // 120 pixels of motion spread over one second, read as the player controller does: rate x dt.
  for (int fps : {30, 60, 144}) {
    Input in;
    in.setPointerCaptured(true);
    const float dt = 1.0f / float(fps);
    float turned = 0;
    for (int f = 0; f < fps; ++f) {
      // At 60 fps each frame brings 2 pixels, read as 2 x 60 = 120 times the sensitivity per
      // second; times 1/60 s that is 2 pixels' worth again, and 60 frames add up to 120. The frame
      // time cancels out, and the tolerance covers the rounding of up to 144 additions.
      in.mouseMoveEvent({0, 0}, {120.0f / float(fps), 0});
      in.beginFrame(dt);
      turned += in.getAxis("Mouse X") * dt;
    }
    EXPECT_NEAR(turned, 120 * in.settings().mouseSensitivity, 1e-3f) << fps << " fps";
  }
}

TEST(InputAxisTest, ThePlayersLookSettingsScaleAndInvertDevicesButNotAutomation) {
  Input in;
  in.setPointerCaptured(true);
  in.settings().invertLook = true;
  in.settings().lookSensitivity = 2;
  in.mouseMoveEvent({0, 0}, {5, -4});  // right and up
  in.beginFrame(kDt);
  // Turns pixels moved in this frame into a look rate. With the player's factor of 2, 5 pixels
  // right give 10k, and 4 pixels up give 8k with the sign flipped by the inversion.
  const float k = in.settings().mouseSensitivity / kDt;
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 2 * 5 * k) << "the horizontal look keeps its sign";
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 2 * 4 * k) << "inverted, moving up tilts the view down";
  // The mouse motion was used up in the frame before, so the axis now shows automation alone: 30
  // comes back neither doubled nor negated.
  ASSERT_FALSE(in.injectAxis("Mouse Y", 30));
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 30) << "automation gives the rate itself";
}

// "Mouse Y" is the view's pitch rate, and a positive pitch looks down: every device source moved
// down must read positive unless the player inverted the look.
TEST(InputAxisTest, MovingDownLooksDownOnEveryDeviceUnlessInverted) {
  struct Source {
    const char* name;
    void (*moveDown)(Input&);
  };
  // Each row moves down in the sign of its own source: positive for the mouse and the stick,
  // negative for the look pad, whose y grows upward. Input has to bring them to one sign before
  // the inversion applies.
  const Source sources[] = {
      {"mouse",
       [](Input& in) {
         in.mouseMoveEvent({0, 0}, {0, 6});
       }},
      {"right stick", [](Input& in) { in.gamepadAxisEvent(GamepadAxis::RightY, 1); }},
      {"look pad", [](Input& in) { in.addVirtualMotion("Mouse Y", -3); }},  // reference units: y up
  };
  for (const Source& s : sources) {
    for (bool invert : {false, true}) {
      Input in;
      // The mouse row needs this, since motion of a free pointer does not turn the view.
      in.setPointerCaptured(true);
      in.settings().invertLook = invert;
      s.moveDown(in);
      in.beginFrame(kDt);
      const float pitchRate = in.getAxis("Mouse Y");
      if (invert)
        EXPECT_LT(pitchRate, 0) << s.name << " inverted: down looks up";
      else
        EXPECT_GT(pitchRate, 0) << s.name << ": down looks down";
      EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0) << s.name;
    }
  }
}

TEST(InputGamepadTest, SticksHaveADeadZoneAndReachFullDeflection) {
  Input in;
  in.gamepadAxisEvent(GamepadAxis::LeftX, 0.1f);
  in.gamepadAxisEvent(GamepadAxis::LeftY, -0.1f);
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0);
  // A stick keeps its last reported value until a new event changes it, so the sideways axis is
  // put back to rest by hand.
  in.gamepadAxisEvent(GamepadAxis::LeftX, 0);
  in.gamepadAxisEvent(GamepadAxis::LeftY, -1);  // pushed away from the player: forward
  // The sign is flipped on the way: -1 on the stick becomes +1 on Vertical. It arrives whole in
  // one frame, where a key would have reached 0.3.
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1) << "an analog stick is not smoothed";
}

TEST(InputGamepadTest, ButtonsFeedTheGamesActions) {
  struct Case {
    GamepadButton button;
    Key key;
  };
  const Case cases[] = {{GamepadButton::B, Key::F},
                        {GamepadButton::X, Key::H},
                        {GamepadButton::Y, Key::P},
                        {GamepadButton::LeftShoulder, Key::LeftShift},
                        {GamepadButton::Back, Key::Escape}};
  for (const Case& c : cases) {
    // A fresh Input for each row, so that a button held from an earlier row cannot satisfy this
    // one.
    Input in;
    in.gamepadButtonEvent(c.button, true);
    in.beginFrame(kDt);
    EXPECT_TRUE(in.getKeyDown(c.key)) << keyName(c.key);
  }
  Input in;
  in.gamepadButtonEvent(GamepadButton::A, true);
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getButtonDown("Jump"));
  EXPECT_FALSE(in.getKey(Key::Space)) << "A presses the button, not the key";
  // The trigger is an analog axis that acts as a key: 0.8 is enough to count as held.
  in.gamepadAxisEvent(GamepadAxis::LeftTrigger, 0.8f);
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getKey(Key::LeftShift));
  // An unplugged pad sends no releases, so everything it held, here the A button and the trigger,
  // must be let go for it.
  in.gamepadDisconnected();
  in.beginFrame(kDt);
  EXPECT_FALSE(in.getButton("Jump"));
  EXPECT_FALSE(in.getKey(Key::LeftShift));
}

TEST(InputAxisTest, OnScreenJoystickValuesPersistAndDeltasDoNot) {
  Input in;
  int stick = in.acquireHolder(), pad = in.acquireHolder();
  // Here true means accepted, the reverse of the inject calls, where a result that tests true
  // carries an error.
  EXPECT_TRUE(in.setVirtualAxis(stick, "Horizontal", -0.7f));
  EXPECT_TRUE(in.setVirtualAxis(pad, "Mouse X", 3));
  EXPECT_TRUE(in.setVirtualAxis(pad, "Mouse X", 1));
  EXPECT_FALSE(in.setVirtualAxis(pad, "Nope", 1));
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.7f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 4) << "reports within one frame add up";
  // Nothing new is reported before this frame. The stick's axis keeps its -0.7, while the 3 + 1 on
  // the delta axis has been used up.
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.7f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);
  in.releaseHolder(stick);
  in.beginFrame(kDt);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
}

TEST(InputPointerTest, MouseAndTouchesMapOntoTheCanvasCoveringTheWindow) {
  Input in;
  in.setWindowSize({3840, 1080});  // twice as wide: scale sqrt(2), a canvas as wide as the window
  // Window pixels per canvas unit. The 3840 x 1080 window is about 2715 x 764 units, so the mouse
  // in its middle, at 1920, 540, lands at about 1358, 382.
  const float k = std::sqrt(2.0f);
  in.mouseMoveEvent({1920, 540}, {0, 0});
  in.touchEvent(77, TouchAction::Down, {0, 0});
  in.beginFrame(kDt);
  EXPECT_NEAR(in.mouseReferencePosition().x, 1920 / k, 1e-2f);
  EXPECT_NEAR(in.mouseReferencePosition().y, 540 / k, 1e-2f);
  ASSERT_EQ(in.touchCount(), 1);
  // Entry 0 is the mouse, so touches start at 1. The touch gets a small id of its own, 0, and not
  // the device's 77.
  const Pointer& t = in.pointers()[1];
  EXPECT_EQ(t.id, 0);
  EXPECT_NEAR(t.referencePosition.x, 0, 1e-3f) << "the window's corner is the canvas's: no bars";
  EXPECT_NEAR(t.referencePosition.y, 1080 / k, 1e-2f) << "top-left; y grows upward";
  EXPECT_TRUE(t.wentDown);
  // The motion is scaled like a position, so 20k by 10k pixels become 20 by 10 units, and y
  // changes sign because the window counts downward and the canvas upward.
  in.touchEvent(77, TouchAction::Move, {20 * k, 10 * k});
  in.beginFrame(kDt);
  EXPECT_NEAR(in.pointers()[1].referenceDelta.x, 20, 1e-3f);
  EXPECT_NEAR(in.pointers()[1].referenceDelta.y, -10, 1e-3f);
}

// Code that handles a press looks at the mouse position to find what was hit. The position is
// therefore kept at 100, 100 for the frame of the press, although the motion to 700, 400 arrived
// in the same batch.
TEST(InputPointerTest, APressLandsWhereItWasMadeWhateverMotionFollowsInItsFrame) {
  Input in;
  in.mouseButtonEvent(0, true, {100, 100});
  in.mouseMoveEvent({700, 400}, {600, 300});  // e.g. another window letting go of the pointer
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), glm::vec2(100, 100));
  in.beginFrame(kDt);
  EXPECT_EQ(in.mousePosition(), glm::vec2(700, 400)) << "the motion counts from the next frame";
}

// A touch stays listed for one frame after it ends, so that readers can see wentUp, and leaves the
// list in the next. The stray move from touch 6 must not add a pointer, which the count of 1
// confirms.
TEST(InputPointerTest, TouchTapIsListedForItsPressFrameAndItsReleaseFrame) {
  Input in;
  in.touchEvent(5, TouchAction::Down, {10, 10});
  in.touchEvent(5, TouchAction::Up, {10, 10});
  in.touchEvent(6, TouchAction::Move, {10, 10});  // never pressed: ignored
  in.beginFrame(kDt);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_TRUE(in.pointers()[1].wentDown);
  EXPECT_TRUE(in.pointers()[1].held);
  in.beginFrame(kDt);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_TRUE(in.pointers()[1].wentUp);
  EXPECT_FALSE(in.pointers()[1].held);
  in.beginFrame(kDt);
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputPointerTest, MouseButtonZeroIsThePointerPress) {
  Input in;
  in.mouseButtonEvent(0, true);
  in.mouseButtonEvent(2, true);
  in.mouseButtonEvent(7, true);  // beyond the three buttons: ignored
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_TRUE(in.getMouseButton(2));
  // Asking for a button out of range answers false, just as its event was ignored.
  EXPECT_FALSE(in.getMouseButton(7));
  EXPECT_TRUE(in.pointers()[0].isMouse());
  EXPECT_TRUE(in.pointers()[0].wentDown);
}

TEST(InputPointerTest, MouseButtonsAttackAndUseTheSpecialOnlyWhileThePointerIsCaptured) {
  Input in;
  in.mouseButtonEvent(0, true, {10, 10});
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_FALSE(in.getKey(Key::F)) << "a free pointer's click is for the screen";
  // Ends the free click before the capture starts, so that the press below is a new one.
  in.mouseButtonEvent(0, false, {10, 10});
  in.beginFrame(kDt);

  in.setPointerCaptured(true);
  in.mouseButtonEvent(0, true, {10, 10});
  in.mouseButtonEvent(1, true, {10, 10});
  in.beginFrame(kDt);
  EXPECT_EQ(keyEdges(in, Key::F), (Edges{true, true, false}));
  EXPECT_EQ(keyEdges(in, Key::P), (Edges{true, true, false}));
  in.keyEvent(Key::F, true);  // the key and the button hold the attack apart
  in.setPointerCaptured(false);
  in.mouseButtonEvent(0, false, {10, 10});
  // Two holds on F are in play, the captured click and the keyboard. The mouse release arrives
  // after the capture has ended and must still remove the click's hold, or F would stay down once
  // the keyboard lets go.
  in.beginFrame(kDt);
  EXPECT_TRUE(in.getKey(Key::F)) << "still held on the keyboard";
  in.keyEvent(Key::F, false);
  in.beginFrame(kDt);
  EXPECT_FALSE(in.getKey(Key::F)) << "a release after the capture ended still lets go";
  EXPECT_TRUE(in.getKey(Key::P));
  // The right button was never released, so P is still held through it even though the capture is
  // over; losing focus has to end that hold as well.
  in.focusLost();
  in.beginFrame(kDt);
  EXPECT_FALSE(in.getKey(Key::P)) << "a lost focus lets go of what the mouse held";

  EXPECT_EQ(in.mouseControls(Key::F), (std::vector<std::string_view>{"Left click"}));
  EXPECT_EQ(in.mouseControls(Key::P), (std::vector<std::string_view>{"Right click"}));
  // Binding to Key::None removes the binding, which must show in both places: the press no longer
  // reaches P, and the list of mouse controls for P becomes empty.
  in.bindMouseButton(1, Key::None);
  in.setPointerCaptured(true);
  in.mouseButtonEvent(1, true, {10, 10});
  in.beginFrame(kDt);
  EXPECT_FALSE(in.getKey(Key::P)) << "unbound";
  EXPECT_TRUE(in.mouseControls(Key::P).empty());
}

TEST(KeyNameTest, EveryKeyParsesBackFromItsNameAndAliasesWork) {
  // Starts at 1, as value 0 takes no part in the round trip. A key added without a name that
  // parses back to the same key fails here.
  for (int k = 1; k < kKeyCount; ++k) {
    auto parsed = keyFromName(keyName(static_cast<Key>(k)));
    ASSERT_TRUE(parsed) << keyName(static_cast<Key>(k));
    EXPECT_EQ(*parsed, static_cast<Key>(k));
  }
  EXPECT_EQ(keyFromName("leftshift"), Key::LeftShift);
  EXPECT_EQ(keyFromName("7"), Key::Alpha7);
  EXPECT_EQ(keyFromName("Enter"), Key::Return);
  EXPECT_FALSE(keyFromName("None"));
  EXPECT_FALSE(keyFromName(""));
  EXPECT_FALSE(keyFromName("F13"));
}

}  // namespace
// Recording: every device call is seen once, nested ones included, and feeding the recorded events
// to another Input gives it the same frames.
TEST(InputRecordingTest, TappedDeviceEventsReplayToTheSameFrames) {
  Input recorded, replayed;
  for (Input* in : {&recorded, &replayed}) {
    // Axis definitions are not part of the recorded events, so both Inputs are given the same ones
    // by hand before anything is recorded.
    in->defineAxis("Horizontal", AxisKind::Smoothed, {Key::D}, {Key::A});
    in->defineAxis("Mouse X", AxisKind::Delta);
  }
  std::vector<DeviceEvent> events;
  recorded.setDeviceTap([&events](const DeviceEvent& e) { events.push_back(e); });
  std::vector<std::vector<DeviceEvent>> perFrame;
  // Puts the values to compare into one line of text, so that a mismatch prints the whole frame.
  // The checks on the wheel search this text, so they depend on the order and the separators used
  // here.
  auto state = [](const Input& in) {
    std::ostringstream out;
    out << in.getAxis("Horizontal") << ' ' << in.mousePosition().x << ',' << in.mousePosition().y << ' '
        << in.getKey(Key::D) << in.getKeyDown(Key::D) << in.getKeyUp(Key::D) << in.getMouseButtonDown(0)
        << in.pointerCaptured() << ' ' << in.frame().windowSize().x << ' ' << in.getAxis("Mouse X") << ' '
        << in.mouseWheel().x << ',' << in.mouseWheel().y;
    return out.str();
  };
  std::vector<std::string> states;
  // Plays one frame's calls on the recorded Input. The events are stored before beginFrame, so
  // each batch holds exactly what came in ahead of that frame and can be replayed at the same
  // point.
  auto frame = [&](auto&& play) {
    events.clear();
    play();
    perFrame.push_back(events);
    recorded.beginFrame(1.0f / 60);
    states.push_back(state(recorded));
  };
  frame([&] {
    recorded.setWindowSize({1280, 720});
    recorded.keyEvent(Key::D, true);
    recorded.mouseButtonEvent(0, true, {100, 200});  // calls the two-argument form inside
  });
  frame([&] {
    recorded.setWindowSize({1280, 720});  // unchanged: nothing to keep
    recorded.setPointerCaptured(true);
    recorded.mouseMoveEvent({110, 190}, {10, -10});
    recorded.mouseWheelEvent({0, -1});
    recorded.mouseWheelEvent({0.5f, -0.5f});  // a smooth wheel's fractions add up within the frame
    recorded.gamepadDisconnected();           // releases every button and axis inside
  });
  frame([&] {
    recorded.keyEvent(Key::D, false);
    recorded.touchEvent(3, TouchAction::Down, {50, 60});
    recorded.focusLost();
  });
  // Frame 0 has the window size, the key and the mouse button, with the inner call not counted
  // again. Frame 1 drops the unchanged window size and keeps the capture, the motion, two wheel
  // turns and the disconnect. Frame 2 has the key, the touch and the focus loss.
  const std::vector<std::size_t> counts = {3, 5, 3};
  ASSERT_EQ(perFrame.size(), counts.size());
  for (std::size_t f = 0; f < counts.size(); ++f) EXPECT_EQ(perFrame[f].size(), counts[f]) << "frame " << f;
  // The wheel's turn counts in its own frame only.
  EXPECT_NE(states[1].find(" 0.5,-1.5"), std::string::npos) << states[1];
  EXPECT_NE(states[2].find(" 0,0"), std::string::npos) << states[2];

  // The same events, frame by frame, into a fresh Input: the same state in each frame.
  for (std::size_t f = 0; f < perFrame.size(); ++f) {
    for (const auto& e : perFrame[f]) replayed.applyDeviceEvent(e);
    // The frame time must match the one used in recording, because the smoothed axis and the look
    // rate both depend on it.
    replayed.beginFrame(1.0f / 60);
    EXPECT_EQ(state(replayed), states[f]) << "frame " << f;
  }
}

}  // namespace prowl

namespace prowl {
namespace {

TEST(InputLastDeviceTest, FollowsTheLatestPressOrPushFromTheNextFrameOn) {
  // One action and the device expected once the next frame has begun. The steps share one Input,
  // so each starts from what the earlier ones left behind and their order matters.
  struct Step {
    const char* what;
    std::function<void(Input&)> use;
    InputDevice after;
  };
  // Releases and drift inside the dead zone leave the device as it was. The left stick stays
  // pushed at -0.6 after its own row, yet the key and the touch still take over: a new push
  // counts, not a held one. Unplugging the pad goes back to keyboard and mouse, not to the touch
  // used before it.
  const Step steps[] = {
      {"nothing yet", [](Input&) {}, InputDevice::KeyboardMouse},
      {"pad button", [](Input& in) { in.gamepadButtonEvent(GamepadButton::X, true); }, InputDevice::Gamepad},
      {"its release", [](Input& in) { in.gamepadButtonEvent(GamepadButton::X, false); }, InputDevice::Gamepad},
      {"mouse motion",
       [](Input& in) {
         in.mouseMoveEvent({10, 10}, {4, 0});
       },
       InputDevice::KeyboardMouse},
      {"stick past the dead zone", [](Input& in) { in.gamepadAxisEvent(GamepadAxis::LeftY, -0.6f); },
       InputDevice::Gamepad},
      {"a key through automation", [](Input& in) { in.injectKey(Key::F, KeyAction::Tap); }, InputDevice::KeyboardMouse},
      {"stick drift inside the dead zone", [](Input& in) { in.gamepadAxisEvent(GamepadAxis::RightX, 0.1f); },
       InputDevice::KeyboardMouse},
      {"a touch",
       [](Input& in) {
         in.touchEvent(1, TouchAction::Down, {50, 50});
       },
       InputDevice::Touch},
      {"a trigger", [](Input& in) { in.gamepadAxisEvent(GamepadAxis::RightTrigger, 0.9f); }, InputDevice::Gamepad},
      {"the pad unplugged", [](Input& in) { in.gamepadDisconnected(); }, InputDevice::KeyboardMouse},
  };
  Input in;
  in.setWindowSize({800, 600});
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const InputDevice before = in.lastDevice();
    s.use(in);
    EXPECT_EQ(in.lastDevice(), before) << "a frame reads one device throughout";
    in.beginFrame(kDt);
    EXPECT_EQ(in.lastDevice(), s.after);
  }
}

}  // namespace
}  // namespace prowl
