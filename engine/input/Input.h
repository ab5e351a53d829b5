// The input state of one frame: keys, mouse buttons, pointers (mouse and touches), named buttons and
// axes, combined from devices, on-screen controls and automation.
//
// Frame protocol. Device backends call the *Event functions at any time; the events wait in a pending
// buffer. Once per frame the owner calls beginPointers(unscaledDt) (pointers and the mouse take their
// new state), then lets on-screen controls look at the pointers and call setVirtual*, then calls
// finishControls() (keys, buttons and axes take their new state). beginFrame() does both at once when
// there are no on-screen controls. "Went down" holds for exactly one frame; a press and release that
// both arrive within one frame still reads as went down and held in that frame, and as went up in the
// next, so no query form can miss a short press.
//
// Sources are kept apart: a key held on the keyboard and by automation stays held until both let go.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/DeviceEvent.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/input/ReferenceFrame.h"

namespace prowl {

enum class KeyAction { Down, Up, Tap };
std::optional<KeyAction> keyActionFromName(std::string_view name);  // "down", "up", "tap"

// Smoothed axes ("Horizontal") move toward the pressed keys' direction at a fixed rate; analog sources
// (sticks, on-screen joysticks, automation) combine with them by the largest magnitude, within -1..1.
// Delta axes ("Mouse X") are this frame's motion: every source adds to them.
enum class AxisKind { Smoothed, Delta };

enum class TouchAction { Down, Move, Up, Cancel };

// The kind of device a player last pressed or moved, so hints can name its controls.
enum class InputDevice : std::uint8_t { KeyboardMouse, Gamepad, Touch };

struct Pointer {
  static constexpr int kMouseId = -1;

  int id = kMouseId;                       // kMouseId for the mouse (its button 0), else a small touch index
  glm::vec2 position{0, 0};                // window pixels, y down
  glm::vec2 referencePosition{0, 0};       // reference frame, y up
  glm::vec2 referenceDelta{0, 0};          // movement since the previous frame, reference units
  glm::vec2 pressReferencePosition{0, 0};  // where the current (or last) press began
  bool held = false;
  bool wentDown = false;
  bool wentUp = false;
  bool cancelled = false;  // with wentUp: the system took the touch away (a gesture, a call); no click
  bool isMouse() const { return id == kMouseId; }
};

// The look axes ("Mouse X", "Mouse Y") are rates in degrees per second: motion of the mouse or of a
// finger on a look pad is divided by the frame time, so one physical motion turns the view by the
// same angle at any frame rate. They are the view's yaw and pitch rates: right turns right, and a
// positive "Mouse Y" tilts the view down, so moving the mouse, the right stick or a finger down
// looks down unless the player inverts the look.
struct InputSettings {
  float axisSensitivity = 3;            // units per second toward the pressed direction
  float axisGravity = 3;                // units per second back to 0 once released
  float stickDeadZone = 0.19f;          // stick magnitude below which it reads 0
  float mouseSensitivity = 0.15f;       // degrees of look per pixel of mouse motion
  float lookStickSensitivity = 150.0f;  // degrees per second at full deflection of the right stick
  float triggerThreshold = 0.5f;        // a trigger past this counts as a pressed button
  float lookSensitivity = 1.0f;         // the player's scale of every look source (LookSettings)
  bool invertLook = false;              // the player's choice: moving down looks up (LookSettings)
};

class Input {
 public:
  static constexpr int kMouseButtonCount = 3;
  static constexpr int kMaxTouches = 10;
  static constexpr int kMaxVirtualHolders = 32;

  Input();

  // ---- Device backends (window). Positions are window pixels, y down.
  void setWindowSize(glm::vec2 pixels);
  void keyEvent(Key key, bool down);
  void mouseButtonEvent(int button, bool down);  // buttons outside 0..2 are ignored
  // The same where the event says: in the frame of a press or release of button 0 the pointer is
  // there, whatever motion followed it in that frame, so a press lands where it was made.
  void mouseButtonEvent(int button, bool down, glm::vec2 position);
  // The delta turns the view only while the pointer is captured (relative mouse mode): a free
  // pointer is reaching for something on screen.
  void mouseMoveEvent(glm::vec2 position, glm::vec2 delta);
  // Wheel notches (x right, y up; fractions from smooth wheels and touchpads); they add up within a frame.
  void mouseWheelEvent(glm::vec2 steps);
  // While captured, a mouse button bound to a key presses it (the attack on the left button); a free
  // pointer's clicks are for the screen only.
  void setPointerCaptured(bool captured);
  bool pointerCaptured() const { return pointerCaptured_; }
  void touchEvent(std::int64_t finger, TouchAction action, glm::vec2 position);
  void gamepadButtonEvent(GamepadButton button, bool down);
  void gamepadAxisEvent(GamepadAxis axis, float value);
  void gamepadDisconnected();
  // Automation: a gamepad button ("A", "DpadUp") pressed as the device would, or a stick or trigger
  // held at a value. Each returns an error text for an unknown name, action or value.
  std::optional<std::string> injectGamepadButton(std::string_view buttonName, std::string_view action);
  std::optional<std::string> injectGamepadAxis(std::string_view axisName, float value);
  // The window lost focus: releases keys still held on devices, whose release it will never see.
  void focusLost();

  // ---- Recording. The tap sees every device event above as it arrives (once, however the calls
  // nest); applyDeviceEvent feeds one back through the same call.
  void setDeviceTap(std::function<void(const DeviceEvent&)> tap) { tap_ = std::move(tap); }
  void applyDeviceEvent(const DeviceEvent& e);

  // ---- Automation. Each returns an error text for an unknown name or action, or nothing on success.
  std::optional<std::string> injectKey(std::string_view keyName, std::string_view action);
  void injectKey(Key key, KeyAction action);
  std::optional<std::string> injectButton(std::string_view buttonName, std::string_view action);
  std::optional<std::string> injectAxis(std::string_view axisName, float value);  // held until changed
  void clearInjected();

  // ---- On-screen controls. A holder is one control's identity, so two controls holding the same
  // key don't release each other. Axis values of smoothed axes persist until changed; values given to
  // delta axes count for the current frame only.
  int acquireHolder();
  void releaseHolder(int holder);  // lets go of everything the holder held
  void setVirtualKey(int holder, Key key, bool down);
  bool setVirtualButton(int holder, std::string_view buttonName, bool down);  // false: unknown name
  bool setVirtualAxis(int holder, std::string_view axisName, float value);    // false: unknown name
  // Motion for a look axis this frame (a finger dragged over a look pad, in degrees of look), turned
  // into a rate like mouse motion is. False: unknown name or not a delta axis.
  bool addVirtualMotion(std::string_view axisName, float degrees);

  // ---- Frame.
  void beginFrame(float unscaledDt) {
    beginPointers(unscaledDt);
    finishControls();
  }
  void beginPointers(float unscaledDt);
  void finishControls();

  // ---- Bindings.
  void defineAxis(std::string name, AxisKind kind, std::vector<Key> positive = {}, std::vector<Key> negative = {});
  void defineButton(std::string name, std::vector<Key> keys);
  void bindGamepadButton(GamepadButton button, Key key);
  void bindGamepadButton(GamepadButton button, std::string buttonName);
  void bindGamepadTrigger(GamepadAxis trigger, Key key);  // LeftTrigger or RightTrigger
  void bindMouseButton(int button, Key key);              // 0 left, 1 right, 2 middle; Key::None unbinds
  // What is bound, for a controls screen: the keys of an axis's positive or negative direction and of
  // a named button, the gamepad controls that press a key or a named button ("A", "LB", "RT" ...), in
  // the layout's order, and the stick an axis reads ("Left stick"; empty for none).
  std::vector<Key> axisKeys(std::string_view axis, bool positive) const;
  std::vector<Key> buttonKeys(std::string_view button) const;
  std::vector<std::string_view> gamepadControls(Key key) const;
  std::vector<std::string_view> gamepadControls(std::string_view buttonName) const;
  std::vector<std::string_view> mouseControls(Key key) const;  // "Left click" ...
  // Every gamepad control that presses something, for a controls screen to show them all.
  std::vector<std::string_view> boundGamepadControls() const;
  std::string_view axisStick(std::string_view axis) const;
  bool hasAxis(std::string_view name) const { return findAxis(name) >= 0; }
  bool hasButton(std::string_view name) const { return findButton(name) >= 0; }
  InputSettings& settings() { return settings_; }
  const InputSettings& settings() const { return settings_; }

  // ---- Claims. The widgets took this press (a menu's confirm or back): the key, or the gamepad
  // button with the key or named button it feeds, reads as released to everyone until it is let go,
  // so a confirm that closes a menu does not also jump or attack.
  void claimKey(Key key);
  void claimGamepadButton(GamepadButton button);
  bool keyClaimed(Key key) const { return keyControl(key).claimed; }
  bool gamepadButtonClaimed(GamepadButton button) const { return gamepadControl(button).claimed; }

  // ---- Queries for game code. Unknown names read as released / 0.
  bool getKey(Key key) const { return keyControl(key).held; }
  bool getKeyDown(Key key) const { return keyControl(key).down; }
  bool getKeyUp(Key key) const { return keyControl(key).up; }
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  float getAxis(std::string_view name) const;
  float getAxisRaw(std::string_view name) const;  // keys read as -1, 0 or 1, without smoothing
  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool getMouseButtonUp(int button) const;
  bool getGamepadButton(GamepadButton button) const { return gamepadControl(button).held; }
  bool getGamepadButtonDown(GamepadButton button) const { return gamepadControl(button).down; }
  bool getGamepadButtonUp(GamepadButton button) const { return gamepadControl(button).up; }
  bool anyKeyDown() const { return anyKeyDown_; }
  // A touch screen has been used since the start: on-screen controls show from then on.
  bool touchSeen() const { return touchSeen_; }
  // The device of the latest press, stick push or mouse motion as of this frame; automation keys
  // count as the keyboard. The keyboard until anything else is used.
  InputDevice lastDevice() const { return lastDevice_; }

  glm::vec2 mousePosition() const { return mouse_.position; }  // window pixels, y down
  glm::vec2 mouseReferencePosition() const { return mouse_.referencePosition; }
  glm::vec2 mouseMotion() const { return mouseDelta_; }  // window pixels the mouse moved this frame
  glm::vec2 mouseWheel() const { return wheel_; }        // notches the wheel turned this frame (y up)
  // The mouse pointer first, then the touches in contact this frame (and those lifted this frame).
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* pointer(int id) const;
  int touchCount() const { return static_cast<int>(pointers_.size()) - 1; }
  const ReferenceFrame& frame() const { return frame_; }
  float gamepadAxis(GamepadAxis axis) const { return gamepadAxes_[static_cast<int>(axis)]; }

 private:
  struct Control {
    std::uint64_t holders = 0;
    bool held = false;
    bool down = false;
    bool up = false;
    bool prevHeld = false;  // scratch while a frame is being built
    bool pressed = false;
    bool claimed = false;  // held by a claim until every holder lets go; reads as released meanwhile
  };
  struct Event {
    int control;
    std::uint64_t bit;
    bool down;
  };
  struct ButtonDef {
    std::string name;
    std::vector<Key> keys;
    Control state;
  };
  struct VirtualValue {
    int holder;
    float value;
  };
  struct AxisDef {
    std::string name;
    AxisKind kind;
    std::vector<Key> positive, negative;
    float smoothed = 0;        // keys after smoothing
    float value = 0, raw = 0;  // this frame's results
    std::optional<float> injected;
    std::vector<VirtualValue> virtualValues;
    float virtualMotion = 0;  // this frame's look motion from on-screen controls, degrees
    // Device sources: a stick (x or y of the left or right stick) and mouse motion.
    int stickX = -1, stickY = -1;  // GamepadAxis pair of the stick, -1 for none
    bool stickWantX = true;
    float stickSign = 1;
    int mouseComponent = -1;  // 0: x motion, 1: y motion (up is positive)
  };
  struct GamepadBinding {
    Key key = Key::None;
    std::string button;
  };
  struct TouchSlot {
    std::int64_t finger = 0;
    bool inUse = false;
    bool heldRaw = false;    // the latest event's contact state
    bool pressed = false;    // went down since the last frame
    bool released = false;   // lifted since the last frame
    bool cancelled = false;  // the latest lift was a cancel
    glm::vec2 position{0, 0};
    Pointer pointer;
  };

  // Holder bits of a control.
  static constexpr std::uint64_t kDeviceBit = 1ull << 0;
  static constexpr std::uint64_t kAutomationBit = 1ull << 1;
  static constexpr int kGamepadFirstBit = 2;  // buttons, then the two triggers
  static constexpr int kMouseFirstBit = kGamepadFirstBit + kGamepadButtonCount + 2;
  static constexpr int kButtonKeySlotFirstBit = kMouseFirstBit + kMouseButtonCount;
  static constexpr int kButtonKeySlots = 8;
  static constexpr int kVirtualFirstBit = 32;
  static_assert(kButtonKeySlotFirstBit + kButtonKeySlots <= kVirtualFirstBit);

  const Control& keyControl(Key key) const;
  const Control& gamepadControl(GamepadButton button) const;
  static void claim(Control& c);
  int findAxis(std::string_view name) const;
  int findButton(std::string_view name) const;
  void pushKey(Key key, std::uint64_t bit, bool down);
  void pushButton(int button, std::uint64_t bit, bool down);
  void pushGamepad(int gamepadBit, const GamepadBinding& binding, bool down);
  float stickComponent(GamepadAxis x, GamepadAxis y, bool wantX) const;
  void updateAxis(AxisDef& axis);

  InputSettings settings_;
  ReferenceFrame frame_;

  std::vector<Control> keys_;
  Control mouseButtons_[kMouseButtonCount];
  std::vector<ButtonDef> buttons_;
  std::vector<AxisDef> axes_;
  std::vector<Event> keyEvents_, buttonEvents_, mouseEvents_;
  bool anyKeyDown_ = false;

  GamepadBinding gamepadBindings_[kGamepadButtonCount];
  GamepadBinding triggerBindings_[2];
  Key mouseBindings_[kMouseButtonCount] = {};
  bool gamepadHeld_[kGamepadButtonCount] = {};
  Control gamepadButtons_[kGamepadButtonCount + 1];  // the last one reads for out-of-range buttons
  std::vector<Event> gamepadEvents_;
  bool triggerHeld_[2] = {};
  float gamepadAxes_[kGamepadAxisCount] = {};

  glm::vec2 pendingMousePosition_{0, 0};
  glm::vec2 pendingMouseDelta_{0, 0};
  std::optional<glm::vec2> pinnedMousePosition_;  // of this frame's first change of button 0
  glm::vec2 mouseDelta_{0, 0};                    // window pixels this frame
  glm::vec2 pendingWheel_{0, 0};
  glm::vec2 wheel_{0, 0};  // notches this frame
  Pointer mouse_;
  TouchSlot touches_[kMaxTouches];
  std::vector<Pointer> pointers_;

  std::uint32_t holdersInUse_ = 0;
  float dt_ = 0;
  bool pointerCaptured_ = false;
  std::function<void(const DeviceEvent&)> tap_;
  int tapDepth_ = 0;
  // Reports an event to the tap unless it comes from inside another device call.
  struct Tapped {
    Input& in;
    Tapped(Input& input, const DeviceEvent& e) : in(input) {
      if (in.tap_ && in.tapDepth_ == 0) in.tap_(e);
      ++in.tapDepth_;
    }
    ~Tapped() { --in.tapDepth_; }
    Tapped(const Tapped&) = delete;
    Tapped& operator=(const Tapped&) = delete;
  };
  bool touchSeen_ = false;
  InputDevice pendingDevice_ = InputDevice::KeyboardMouse;  // of the events waiting for the next frame
  InputDevice lastDevice_ = InputDevice::KeyboardMouse;
};

}  // namespace prowl
