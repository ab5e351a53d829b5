// Input state: pending device events become one frame's keys, buttons, pointers and axes.
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace prowl {

namespace {

// Opens a control's frame: last frame's held result becomes prevHeld and the old press is
// forgotten. It has to run before applyTo, which sets pressed again, and before finishControl,
// which compares against prevHeld.
void beginControl(bool& prevHeld, bool& pressed, bool held) {
  prevHeld = held;
  pressed = false;
}

// holders has one bit per source, so a control is let go only when its last source lets go. Only
// the step from no holder to some holder counts as a press: if the keyboard holds a key and a
// gamepad button bound to it goes down too, there is no second press. pressed stays set even if
// the bit is cleared again in the same frame.
template <class C>
void applyTo(C& c, std::uint64_t bit, bool down) {
  bool was = c.holders != 0;
  c.holders = down ? (c.holders | bit) : (c.holders & ~bit);
  if (!was && c.holders != 0) c.pressed = true;
}

// Turns the applied holders into the frame's results. A tap that goes down and up within frame 1
// ends with holders 0 and pressed true, so frame 1 reports held and down; frame 2 finds prevHeld
// true and held false and reports up.
template <class C>
void finishControl(C& c) {
  // A press released within the frame still shows as held for this frame; its release shows next frame.
  c.held = c.holders != 0 || c.pressed;
  c.down = c.pressed;
  // The second condition covers a release and new press inside one frame: the control is held
  // before and after, yet reports both up and down.
  c.up = c.prevHeld && (!c.held || c.pressed);
  if (c.claimed) {
    // A claimed press stays unseen through its release, which ends the claim.
    if (c.holders == 0) c.claimed = false;
    // Clearing held as well means the next beginControl stores prevHeld as false, so no up appears
    // after the claim has ended.
    c.held = c.down = c.up = false;
  }
}

// The value of largest magnitude; the first one wins a tie.
void takeLarger(float& acc, float v) {
  if (std::fabs(v) > std::fabs(acc)) acc = v;
}

// Returns the target itself once it is within reach, so the value never overshoots or hovers
// around it: from 0.9 towards 1 with a step of 0.2 gives exactly 1. A step of 0 leaves the value
// where it is.
float moveTowards(float current, float target, float maxStep) {
  if (std::fabs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

// A name of the enum's data table, exactly as written there.
template <class E>
std::optional<E> enumFromName(std::string_view name) {
  for (const auto& [value, text] : EnumTraits<E>::values)
    if (text == name) return value;
  return std::nullopt;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// The match is exact and case-sensitive. An empty result lets the inject functions build their own
// error text.
std::optional<KeyAction> keyActionFromName(std::string_view name) {
  if (name == "down") return KeyAction::Down;
  if (name == "up") return KeyAction::Up;
  if (name == "tap") return KeyAction::Tap;
  return std::nullopt;
}

Input::Input() {
  keys_.resize(kKeyCount);
  defineAxis("Horizontal", AxisKind::Smoothed, {Key::D, Key::RightArrow}, {Key::A, Key::LeftArrow});
  defineAxis("Vertical", AxisKind::Smoothed, {Key::W, Key::UpArrow}, {Key::S, Key::DownArrow});
  defineAxis("Mouse X", AxisKind::Delta);
  defineAxis("Mouse Y", AxisKind::Delta);
  auto stick = [this](std::string_view name, GamepadAxis x, GamepadAxis y, bool wantX, float sign, int mouse) {
    // The index from findAxis is used without a check for -1, so every name given to this helper
    // must already have been defined above.
    AxisDef& a = axes_[static_cast<std::size_t>(findAxis(name))];
    a.stickX = static_cast<int>(x);
    a.stickY = static_cast<int>(y);
    a.stickWantX = wantX;
    a.stickSign = sign;
    a.mouseComponent = mouse;
  };
  // Device sticks and mice report y growing downward; the axes read up as positive.
  stick("Horizontal", GamepadAxis::LeftX, GamepadAxis::LeftY, true, 1, -1);
  // Both device axes of the stick are passed even though one component is wanted, because the dead
  // zone depends on the stick's whole deflection. A mouse argument of -1 means that mouse motion
  // does not feed the axis.
  stick("Vertical", GamepadAxis::LeftX, GamepadAxis::LeftY, false, -1, -1);
  stick("Mouse X", GamepadAxis::RightX, GamepadAxis::RightY, true, 1, 0);
  stick("Mouse Y", GamepadAxis::RightX, GamepadAxis::RightY, false, -1, 1);

  defineButton("Jump", {Key::Space});

  // Gamepad layout of the game's actions: jump, attack, howl, special, sprint, eat, back.
  bindGamepadButton(GamepadButton::A, std::string("Jump"));
  bindGamepadButton(GamepadButton::B, Key::F);
  bindGamepadButton(GamepadButton::X, Key::H);
  bindGamepadButton(GamepadButton::Y, Key::P);
  bindGamepadButton(GamepadButton::LeftShoulder, Key::LeftShift);
  bindGamepadButton(GamepadButton::RightShoulder, Key::K);
  bindGamepadButton(GamepadButton::Back, Key::Escape);
  bindGamepadButton(GamepadButton::DpadUp, Key::UpArrow);
  bindGamepadButton(GamepadButton::DpadDown, Key::DownArrow);
  bindGamepadButton(GamepadButton::DpadLeft, Key::LeftArrow);
  bindGamepadButton(GamepadButton::DpadRight, Key::RightArrow);
  // The shoulder button and the trigger share a key here, but each holds it through its own bit,
  // so letting go of one while the other is down keeps the key held.
  bindGamepadTrigger(GamepadAxis::LeftTrigger, Key::LeftShift);
  bindGamepadTrigger(GamepadAxis::RightTrigger, Key::F);
  bindMouseButton(0, Key::F);
  bindMouseButton(1, Key::P);

  mouse_.id = Pointer::kMouseId;
  // One place for the mouse and one per touch slot, so rebuilding the list in beginPointers needs
  // no allocation.
  pointers_.reserve(kMaxTouches + 1);
  pointers_.push_back(mouse_);
  keyEvents_.reserve(64);
  gamepadEvents_.reserve(16);
  buttonEvents_.reserve(16);
  mouseEvents_.reserve(8);
}

// ---------------------------------------------------------------- bindings

void Input::defineAxis(std::string name, AxisKind kind, std::vector<Key> positive, std::vector<Key> negative) {
  // Defining a name again replaces the kind and keys and restarts the value from 0, but keeps the
  // stick and mouse sources, the injected value and the on-screen values already attached to that
  // axis.
  int i = findAxis(name);
  if (i < 0) {
    axes_.emplace_back();
    i = static_cast<int>(axes_.size()) - 1;
  }
  AxisDef& a = axes_[static_cast<std::size_t>(i)];
  a.name = std::move(name);
  a.kind = kind;
  a.positive = std::move(positive);
  a.negative = std::move(negative);
  a.smoothed = a.value = a.raw = 0;
}

void Input::defineButton(std::string name, std::vector<Key> keys) {
  // Each key of a button owns one holder bit, numbered by its position in the list, so keys beyond
  // the available slots are dropped.
  if (keys.size() > static_cast<std::size_t>(kButtonKeySlots)) keys.resize(kButtonKeySlots);
  int i = findButton(name);
  if (i < 0) {
    buttons_.emplace_back();
    i = static_cast<int>(buttons_.size()) - 1;
  }
  buttons_[static_cast<std::size_t>(i)].name = std::move(name);
  buttons_[static_cast<std::size_t>(i)].keys = std::move(keys);
}

// A gamepad button has a single binding: setting a key clears a bound button name, and the
// overload below clears the key in turn.
void Input::bindGamepadButton(GamepadButton button, Key key) {
  gamepadBindings_[static_cast<int>(button)] = GamepadBinding{key, {}};
}

// Only the name is stored. pushGamepad looks it up at each event, so the button may be defined
// after the binding is made.
void Input::bindGamepadButton(GamepadButton button, std::string buttonName) {
  gamepadBindings_[static_cast<int>(button)] = GamepadBinding{Key::None, std::move(buttonName)};
}

// An axis that is not a trigger is ignored.
void Input::bindGamepadTrigger(GamepadAxis trigger, Key key) {
  if (trigger == GamepadAxis::LeftTrigger) triggerBindings_[0] = GamepadBinding{key, {}};
  if (trigger == GamepadAxis::RightTrigger) triggerBindings_[1] = GamepadBinding{key, {}};
}

namespace {

// Indexed by the numeric value of GamepadButton, just like gamepadBindings_, so the order of the
// names has to follow the enum.
constexpr std::string_view kGamepadButtonNames[kGamepadButtonCount] = {
    "A",  "B",  "X",        "Y",          "Back",       "Guide",      "Start", "Left stick press", "Right stick press",
    "LB", "RB", "D-pad up", "D-pad down", "D-pad left", "D-pad right"};
constexpr std::string_view kTriggerNames[2] = {"LT", "RT"};

}  // namespace

void Input::bindMouseButton(int button, Key key) {
  if (button >= 0 && button < kMouseButtonCount) mouseBindings_[button] = key;
}

namespace {

constexpr std::string_view kMouseButtonNames[Input::kMouseButtonCount] = {"Left click", "Right click", "Middle click"};

}  // namespace

// Gives a copy of the list. An unknown axis and an axis without keys both come back as an empty
// list.
std::vector<Key> Input::axisKeys(std::string_view axis, bool positive) const {
  const int i = findAxis(axis);
  if (i < 0) return {};
  const AxisDef& a = axes_[static_cast<std::size_t>(i)];
  return positive ? a.positive : a.negative;
}

std::vector<Key> Input::buttonKeys(std::string_view button) const {
  const int i = findButton(button);
  return i < 0 ? std::vector<Key>{} : buttons_[static_cast<std::size_t>(i)].keys;
}

std::vector<std::string_view> Input::gamepadControls(Key key) const {
  std::vector<std::string_view> out;
  // A gamepad button bound to a named button stores Key::None as its key, so without this test a
  // query for Key::None would list those buttons as matches.
  if (key == Key::None) return out;
  for (int b = 0; b < kGamepadButtonCount; ++b)
    if (gamepadBindings_[b].key == key) out.push_back(kGamepadButtonNames[b]);
  for (int t = 0; t < 2; ++t)
    if (triggerBindings_[t].key == key) out.push_back(kTriggerNames[t]);
  return out;
}

std::vector<std::string_view> Input::gamepadControls(std::string_view buttonName) const {
  std::vector<std::string_view> out;
  // The mirror case: bindings to a key carry an empty name, which an empty query would otherwise
  // match.
  if (buttonName.empty()) return out;
  for (int b = 0; b < kGamepadButtonCount; ++b)
    if (gamepadBindings_[b].button == buttonName) out.push_back(kGamepadButtonNames[b]);
  return out;
}

std::vector<std::string_view> Input::mouseControls(Key key) const {
  std::vector<std::string_view> out;
  if (key == Key::None) return out;
  for (int b = 0; b < kMouseButtonCount; ++b)
    if (mouseBindings_[b] == key) out.push_back(kMouseButtonNames[b]);
  return out;
}

std::vector<std::string_view> Input::boundGamepadControls() const {
  std::vector<std::string_view> out;
  for (int b = 0; b < kGamepadButtonCount; ++b)
    if (gamepadBindings_[b].key != Key::None || !gamepadBindings_[b].button.empty())
      out.push_back(kGamepadButtonNames[b]);
  // Triggers are tested for a key alone, because bindGamepadTrigger has no form that takes a
  // button name.
  for (int t = 0; t < 2; ++t)
    if (triggerBindings_[t].key != Key::None) out.push_back(kTriggerNames[t]);
  return out;
}

std::string_view Input::axisStick(std::string_view axis) const {
  const int i = findAxis(axis);
  if (i < 0) return {};
  const AxisDef& a = axes_[static_cast<std::size_t>(i)];
  // Looking at stickX is enough to tell the stick, since the constructor sets the x and y axes of
  // the same stick together.
  if (a.stickX == static_cast<int>(GamepadAxis::LeftX)) return "Left stick";
  if (a.stickX == static_cast<int>(GamepadAxis::RightX)) return "Right stick";
  return {};
}

int Input::findAxis(std::string_view name) const {
  for (std::size_t i = 0; i < axes_.size(); ++i)
    if (axes_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Input::findButton(std::string_view name) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- device events

void Input::setWindowSize(glm::vec2 pixels) {
  // Polled every frame: only a change is an event worth keeping.
  if (tap_ && pixels != frame_.windowSize()) Tapped t(*this, {.kind = DeviceEvent::Kind::WindowSize, .a = pixels});
  // Replaced only after the comparison above, which needs the old size. Later conversions to
  // reference positions in beginPointers use the new frame.
  frame_ = ReferenceFrame(pixels);
}

// Takes effect at once rather than through a queue. While captured, mouse presses also press their
// bound keys and mouse motion turns the look axes. Only a change is passed to the tap.
void Input::setPointerCaptured(bool captured) {
  if (tap_ && captured != pointerCaptured_)
    Tapped t(*this, {.kind = DeviceEvent::Kind::PointerCaptured, .down = captured});
  pointerCaptured_ = captured;
}

// Changes reach keys_ only when finishControls drains the queue. Key::None and codes out of range
// are dropped here, so callers can pass an unbound binding without testing it.
void Input::pushKey(Key key, std::uint64_t bit, bool down) {
  int k = static_cast<int>(key);
  if (k <= 0 || k >= kKeyCount) return;
  keyEvents_.push_back({k, bit, down});
}

// Drops the -1 that findButton returns for an unknown name; the upper limit is checked when
// finishControls applies the event.
void Input::pushButton(int button, std::uint64_t bit, bool down) {
  if (button < 0) return;
  buttonEvents_.push_back({button, bit, down});
}

void Input::keyEvent(Key key, bool down) {
  Tapped t(*this, {.kind = DeviceEvent::Kind::Key, .code = static_cast<int>(key), .down = down});
  if (down) pendingDevice_ = InputDevice::KeyboardMouse;
  pushKey(key, kDeviceBit, down);
}

// A press can feed two queues. The button itself is applied in beginPointers, while its bound key
// waits for finishControls and holds through a bit of its own, apart from the real keyboard key.
void Input::mouseButtonEvent(int button, bool down) {
  Tapped t(*this, {.kind = DeviceEvent::Kind::MouseButton, .code = button, .down = down});
  if (button < 0 || button >= kMouseButtonCount) return;
  if (down) pendingDevice_ = InputDevice::KeyboardMouse;
  mouseEvents_.push_back({button, kDeviceBit, down});
  // A release always goes through, so a press taken while captured never stays held.
  if (pointerCaptured_ || !down) pushKey(mouseBindings_[button], 1ull << (kMouseFirstBit + button), down);
}

void Input::mouseButtonEvent(int button, bool down, glm::vec2 position) {
  Tapped t(*this, {.kind = DeviceEvent::Kind::MouseButtonAt, .code = button, .down = down, .a = position});
  pendingMousePosition_ = position;
  // The frame's first left-button event fixes where the pointer is for that frame. If a press at x
  // 100 is followed by a move to x 140 before the frame begins, the press is still reported at
  // 100, and the next frame moves on to 140.
  if (button == 0 && !pinnedMousePosition_) pinnedMousePosition_ = position;
  mouseButtonEvent(button, down);
}

void Input::mouseMoveEvent(glm::vec2 position, glm::vec2 delta) {
  Tapped t(*this, {.kind = DeviceEvent::Kind::MouseMove, .a = position, .b = delta});
  // Within a frame the last position wins, while the deltas add up.
  pendingMousePosition_ = position;
  pendingMouseDelta_ += delta;
  if (delta.x != 0 || delta.y != 0) pendingDevice_ = InputDevice::KeyboardMouse;
}

void Input::mouseWheelEvent(glm::vec2 steps) {
  Tapped t(*this, {.kind = DeviceEvent::Kind::MouseWheel, .a = steps});
  // Both components must be finite, otherwise the whole step is dropped; one bad value would stay
  // in the running sum.
  if (std::isfinite(steps.x) && std::isfinite(steps.y)) pendingWheel_ += steps;
}

void Input::touchEvent(std::int64_t finger, TouchAction action, glm::vec2 position) {
  Tapped t(*this,
           {.kind = DeviceEvent::Kind::Touch, .code = static_cast<int>(action), .a = position, .finger = finger});
  touchSeen_ = true;
  if (action == TouchAction::Down) pendingDevice_ = InputDevice::Touch;
  TouchSlot* slot = nullptr;
  // A lifted finger keeps its slot until beginPointers has reported the lift. Only a new Down may
  // pick up such a slot again; a late Move or Up for a lifted finger finds nothing and is ignored.
  for (auto& t : touches_)
    if (t.inUse && t.finger == finger && (t.heldRaw || action == TouchAction::Down)) slot = &t;
  if (action == TouchAction::Down && !slot) {
    for (auto& t : touches_)
      if (!t.inUse) {
        slot = &t;
        break;
      }
    if (!slot) return;  // more fingers than the game tracks: the extra ones are ignored
    *slot = TouchSlot{};
    // The slot was reset first, so no position or held state of the finger that used it before
    // leaks into this touch.
    slot->inUse = true;
    slot->finger = finger;
  }
  if (!slot) return;  // a move or lift of a finger whose press was never seen
  slot->position = position;
  switch (action) {
    case TouchAction::Down:
      // A second Down without a lift in between updates the position but is not a new press.
      if (!slot->heldRaw) slot->pressed = true;
      slot->heldRaw = true;
      slot->cancelled = false;
      break;
    case TouchAction::Move:
      break;
    case TouchAction::Up:
    case TouchAction::Cancel:
      // The slot stays in use here, because beginPointers still has to report the release before
      // freeing it. The position of the lift was stored above, so the release is reported where
      // the finger left.
      slot->heldRaw = false;
      slot->released = true;
      slot->cancelled = action == TouchAction::Cancel;
      break;
  }
}

// gamepadBit is the number of the holder bit, not a mask. The same bit is used on the bound key
// and on the bound button.
void Input::pushGamepad(int gamepadBit, const GamepadBinding& binding, bool down) {
  std::uint64_t bit = 1ull << gamepadBit;
  if (binding.key != Key::None) pushKey(binding.key, bit, down);
  if (!binding.button.empty()) pushButton(findButton(binding.button), bit, down);
}

void Input::gamepadButtonEvent(GamepadButton button, bool down) {
  Tapped t(*this, {.kind = DeviceEvent::Kind::GamepadButton, .code = static_cast<int>(button), .down = down});
  int b = static_cast<int>(button);
  // Repeats of the known state are dropped. gamepadHeld_ follows the events as they arrive, ahead
  // of the per-frame state in gamepadButtons_, so a down and an up within one frame both get
  // through.
  if (b < 0 || b >= kGamepadButtonCount || gamepadHeld_[b] == down) return;
  gamepadHeld_[b] = down;
  if (down) pendingDevice_ = InputDevice::Gamepad;
  gamepadEvents_.push_back({b, kDeviceBit, down});
  pushGamepad(kGamepadFirstBit + b, gamepadBindings_[b], down);
}

void Input::gamepadAxisEvent(GamepadAxis axis, float value) {
  Tapped t(*this, {.kind = DeviceEvent::Kind::GamepadAxis, .code = static_cast<int>(axis), .value = value});
  int a = static_cast<int>(axis);
  if (a < 0 || a >= kGamepadAxisCount || !std::isfinite(value)) return;
  bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
  value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
  // Axis values are not queued: the latest one before finishControls is what updateAxis reads.
  gamepadAxes_[a] = value;
  // A stick at rest drifts a little: only a push past the dead zone is the player using the pad.
  if (value > (trigger ? settings_.triggerThreshold : settings_.stickDeadZone) || value < -settings_.stickDeadZone)
    pendingDevice_ = InputDevice::Gamepad;
  if (trigger) {
    int t = axis == GamepadAxis::LeftTrigger ? 0 : 1;
    bool held = value > settings_.triggerThreshold;
    // The bound key hears only about crossings of the threshold, not about each small change of
    // the trigger.
    if (held != triggerHeld_[t]) {
      triggerHeld_[t] = held;
      // Trigger bits follow directly after those of the gamepad buttons, so the two can hold the
      // same key independently.
      pushGamepad(kGamepadFirstBit + kGamepadButtonCount + t, triggerBindings_[t], held);
    }
  }
}

void Input::gamepadDisconnected() {
  Tapped t(*this, {.kind = DeviceEvent::Kind::GamepadRemoved});
  if (pendingDevice_ == InputDevice::Gamepad) pendingDevice_ = InputDevice::KeyboardMouse;
  // Releasing through the normal handlers also lets go of bound keys and buttons. Buttons that
  // were not held are filtered out there, and zeroing a trigger sends its release.
  for (int b = 0; b < kGamepadButtonCount; ++b) gamepadButtonEvent(static_cast<GamepadButton>(b), false);
  for (int a = 0; a < kGamepadAxisCount; ++a) gamepadAxisEvent(static_cast<GamepadAxis>(a), 0);
}

void Input::focusLost() {
  Tapped t(*this, {.kind = DeviceEvent::Kind::FocusLost});
  // Presses still waiting in this frame's events count too: a key pressed just before the switch
  // would otherwise stay held for good.
  std::vector<bool> release(static_cast<std::size_t>(kKeyCount), false);
  // Works out which keys the keyboard will hold once the queue has been applied: start from the
  // applied holders, then let each queued keyboard event overwrite its key in order. A held key
  // with an up already queued ends as false and gets no second release. Keys held by automation,
  // gamepad or on-screen controls are left alone.
  for (int k = 1; k < kKeyCount; ++k)
    release[static_cast<std::size_t>(k)] = keys_[static_cast<std::size_t>(k)].holders & kDeviceBit;
  for (const Event& e : keyEvents_)
    if (e.bit == kDeviceBit) release[static_cast<std::size_t>(e.control)] = e.down;
  for (int k = 1; k < kKeyCount; ++k)
    if (release[static_cast<std::size_t>(k)]) keyEvents_.push_back({k, kDeviceBit, false});
  // Mouse buttons need no such check, since clearing a bit that is not set changes nothing.
  for (int b = 0; b < kMouseButtonCount; ++b) {
    mouseEvents_.push_back({b, kDeviceBit, false});
    pushKey(mouseBindings_[b], 1ull << (kMouseFirstBit + b), false);
  }
}

// ---------------------------------------------------------------- automation

std::optional<std::string> Input::injectKey(std::string_view keyName, std::string_view action) {
  // Both names are checked before anything is queued, so a failed call has no effect. The result
  // is the error text, or empty on success.
  auto key = keyFromName(keyName);
  if (!key) return "unknown key " + quoted(keyName) + " (expected a key name such as \"F\", \"LeftShift\", \"Space\")";
  auto a = keyActionFromName(action);
  if (!a) return "unknown key action " + quoted(action) + " (expected \"down\", \"up\" or \"tap\")";
  injectKey(*key, *a);
  return std::nullopt;
}

// A tap queues down and up together; the press still shows for one frame, and the release in the
// next. Automation has its own bit, so an injected up does not release a key that the player is
// holding.
void Input::injectKey(Key key, KeyAction action) {
  if (action != KeyAction::Up) pendingDevice_ = InputDevice::KeyboardMouse;
  if (action != KeyAction::Up) pushKey(key, kAutomationBit, true);
  if (action != KeyAction::Down) pushKey(key, kAutomationBit, false);
}

std::optional<std::string> Input::injectButton(std::string_view buttonName, std::string_view action) {
  int b = findButton(buttonName);
  if (b < 0) return "unknown button " + quoted(buttonName);
  auto a = keyActionFromName(action);
  if (!a) return "unknown button action " + quoted(action) + " (expected \"down\", \"up\" or \"tap\")";
  // Goes straight to the named button: its keys are not pressed, so key queries do not see it.
  if (*a != KeyAction::Up) pushButton(b, kAutomationBit, true);
  if (*a != KeyAction::Down) pushButton(b, kAutomationBit, false);
  return std::nullopt;
}

std::optional<std::string> Input::injectAxis(std::string_view axisName, float value) {
  int i = findAxis(axisName);
  if (i < 0) return "unknown axis " + quoted(axisName);
  AxisDef& a = axes_[static_cast<std::size_t>(i)];
  if (!std::isfinite(value)) return "axis " + quoted(axisName) + " needs a finite number";
  // Only smoothed axes are limited to -1..1. A delta axis carries a rate and takes any finite
  // number.
  if (a.kind == AxisKind::Smoothed && (value < -1 || value > 1))
    return "axis " + quoted(axisName) + " takes a value from -1 to 1";
  // An injected value stays in force over the following frames until it is replaced; 0 removes it.
  if (value == 0)
    a.injected.reset();
  else
    a.injected = value;
  return std::nullopt;
}

std::optional<std::string> Input::injectGamepadButton(std::string_view buttonName, std::string_view action) {
  auto button = enumFromName<GamepadButton>(buttonName);
  if (!button)
    return "unknown gamepad button " + quoted(buttonName) + " (expected a name such as \"A\", \"B\", \"DpadUp\")";
  auto a = keyActionFromName(action);
  if (!a) return "unknown gamepad button action " + quoted(action) + " (expected \"down\", \"up\" or \"tap\")";
  // Uses the device handlers, so bindings and the last used device react as they do to a real
  // gamepad. A tap on a button that is already held only releases it, because the repeated down is
  // dropped.
  if (*a != KeyAction::Up) gamepadButtonEvent(*button, true);
  if (*a != KeyAction::Down) gamepadButtonEvent(*button, false);
  return std::nullopt;
}

std::optional<std::string> Input::injectGamepadAxis(std::string_view axisName, float value) {
  auto axis = enumFromName<GamepadAxis>(axisName);
  if (!axis)
    return "unknown gamepad axis " + quoted(axisName) + " (expected \"LeftX\", \"LeftY\", \"RightX\", \"RightY\", " +
           "\"LeftTrigger\" or \"RightTrigger\")";
  const bool trigger = *axis == GamepadAxis::LeftTrigger || *axis == GamepadAxis::RightTrigger;
  // Values out of range are refused with a message here, whereas gamepadAxisEvent would clamp
  // them.
  if (!std::isfinite(value) || value > 1 || value < (trigger ? 0.0f : -1.0f))
    return "gamepad axis " + quoted(axisName) +
           (trigger ? " takes a value from 0 to 1" : " takes a value from -1 to 1");
  gamepadAxisEvent(*axis, value);
  return std::nullopt;
}

// Keys and buttons are let go through the queues, so they report an ordinary release in the next
// finishControls; injected axis values disappear at once.
void Input::clearInjected() {
  for (int k = 1; k < kKeyCount; ++k)
    if (keys_[static_cast<std::size_t>(k)].holders & kAutomationBit)
      pushKey(static_cast<Key>(k), kAutomationBit, false);
  for (std::size_t b = 0; b < buttons_.size(); ++b)
    if (buttons_[b].state.holders & kAutomationBit) pushButton(static_cast<int>(b), kAutomationBit, false);
  for (auto& a : axes_) a.injected.reset();
}

// ---------------------------------------------------------------- on-screen controls

int Input::acquireHolder() {
  // Hands out the lowest free holder: with holders 0 and 1 taken (binary 011) it returns 2 and the
  // mask becomes 111. It returns -1 when all are taken. The caller gives the number back with
  // releaseHolder.
  for (int h = 0; h < kMaxVirtualHolders; ++h)
    if (!(holdersInUse_ & (1u << h))) {
      holdersInUse_ |= 1u << h;
      return h;
    }
  return -1;
}

// A holder that is not in use is ignored, so releasing twice does no harm. The releases are queued
// before the number becomes free, so presses by its next owner come after them in the same queues.
void Input::releaseHolder(int holder) {
  if (holder < 0 || holder >= kMaxVirtualHolders || !(holdersInUse_ & (1u << holder))) return;
  std::uint64_t bit = 1ull << (kVirtualFirstBit + holder);
  for (int k = 1; k < kKeyCount; ++k)
    if (keys_[static_cast<std::size_t>(k)].holders & bit) keyEvents_.push_back({k, bit, false});
  for (std::size_t b = 0; b < buttons_.size(); ++b)
    if (buttons_[b].state.holders & bit) pushButton(static_cast<int>(b), bit, false);
  for (auto& a : axes_) std::erase_if(a.virtualValues, [holder](const VirtualValue& v) { return v.holder == holder; });
  holdersInUse_ &= ~(1u << holder);
}

// Each holder has its own bit, so two on-screen controls can hold the same key and let go
// separately.
void Input::setVirtualKey(int holder, Key key, bool down) {
  if (holder < 0 || holder >= kMaxVirtualHolders) return;
  pushKey(key, 1ull << (kVirtualFirstBit + holder), down);
}

// The result tells only whether the button exists; a holder out of range still gives true, though
// nothing is queued.
bool Input::setVirtualButton(int holder, std::string_view buttonName, bool down) {
  int b = findButton(buttonName);
  if (b < 0) return false;
  if (holder >= 0 && holder < kMaxVirtualHolders) pushButton(b, 1ull << (kVirtualFirstBit + holder), down);
  return true;
}

// Each holder has at most one entry per axis. Reporting 2 and then 3 within a frame leaves 5 on a
// delta axis but 3 on a smoothed one, where the value then stays until it is changed or the holder
// is released.
bool Input::setVirtualAxis(int holder, std::string_view axisName, float value) {
  int i = findAxis(axisName);
  if (i < 0) return false;
  if (holder < 0 || holder >= kMaxVirtualHolders || !std::isfinite(value)) return true;
  AxisDef& a = axes_[static_cast<std::size_t>(i)];
  for (auto& v : a.virtualValues)
    if (v.holder == holder) {
      // Delta axes add up what one control reports within a frame.
      v.value = a.kind == AxisKind::Delta ? v.value + value : value;
      return true;
    }
  a.virtualValues.push_back({holder, value});
  return true;
}

// Takes an angle turned during this frame, not a rate; updateAxis divides it by the frame time. 3
// degrees in a frame of 0.02 s become 150 degrees per second, before the player's settings.
bool Input::addVirtualMotion(std::string_view axisName, float degrees) {
  int i = findAxis(axisName);
  if (i < 0 || axes_[static_cast<std::size_t>(i)].kind != AxisKind::Delta) return false;
  if (std::isfinite(degrees)) axes_[static_cast<std::size_t>(i)].virtualMotion += degrees;
  return true;
}

// ---------------------------------------------------------------- frame

void Input::beginPointers(float unscaledDt) {
  // A negative or non-finite time counts as 0. finishControls uses dt_ for the axes, so this
  // function has to run first. Keys and axis values that on-screen controls set between the two
  // calls still count in the same frame.
  dt_ = std::max(0.0f, std::isfinite(unscaledDt) ? unscaledDt : 0.0f);

  for (auto& c : mouseButtons_) beginControl(c.prevHeld, c.pressed, c.held);
  for (const Event& e : mouseEvents_) applyTo(mouseButtons_[e.control], e.bit, e.down);
  for (auto& c : mouseButtons_) finishControl(c);
  mouseEvents_.clear();

  glm::vec2 oldRef = mouse_.referencePosition;
  mouse_.position = pinnedMousePosition_.value_or(pendingMousePosition_);
  pinnedMousePosition_.reset();
  mouse_.referencePosition = frame_.toReference(mouse_.position);
  // The difference between reference positions, so it also contains any change that a new window
  // size makes to the conversion.
  mouse_.referenceDelta = mouse_.referencePosition - oldRef;
  mouseDelta_ = pendingMouseDelta_;
  pendingMouseDelta_ = {0, 0};
  wheel_ = pendingWheel_;
  pendingWheel_ = {0, 0};
  const Control& left = mouseButtons_[0];
  // As a pointer the mouse stands for its left button only; the other buttons are read through
  // getMouseButton and its siblings.
  mouse_.held = left.held;
  mouse_.wentDown = left.down;
  mouse_.wentUp = left.up;
  // Kept after the press, so that during a drag the starting point can still be read.
  if (left.down) mouse_.pressReferencePosition = mouse_.referencePosition;

  // The list is rebuilt each frame from copies, with the mouse first, followed by the touches in
  // slot order.
  pointers_.clear();
  pointers_.push_back(mouse_);
  for (int i = 0; i < kMaxTouches; ++i) {
    TouchSlot& t = touches_[i];
    if (!t.inUse) continue;
    Pointer& p = t.pointer;
    bool prevHeld = p.held;
    bool wasListed = prevHeld || p.wentUp || p.wentDown;
    glm::vec2 oldPos = p.referencePosition;
    p.id = i;
    p.position = t.position;
    p.referencePosition = frame_.toReference(t.position);
    // A new touch starts with no movement; otherwise a finger pressed again in a slot still in use
    // would report the jump from its old position.
    p.referenceDelta = (t.pressed || !wasListed) ? glm::vec2(0, 0) : p.referencePosition - oldPos;
    // A touch pressed and lifted within one frame has heldRaw false but pressed true: it is held
    // and wentDown in this frame, wentUp in the next, and in the one after that its slot is freed
    // below.
    p.held = t.heldRaw || t.pressed;
    p.wentDown = t.pressed;
    p.wentUp = prevHeld && (!p.held || t.pressed);
    p.cancelled = p.wentUp && t.cancelled;
    if (t.pressed) p.pressReferencePosition = p.referencePosition;
    t.pressed = t.released = false;
    if (!p.held && !p.wentUp) {
      t.inUse = false;  // lifted and reported: the slot is free again
      continue;
    }
    pointers_.push_back(p);
  }
}

void Input::finishControls() {
  lastDevice_ = pendingDevice_;
  // Keys are finished before buttons and axes, because buttons replay the finished keys and
  // smoothed axes ask getKey. Changing this order would make them react a frame late.
  for (auto& c : keys_) beginControl(c.prevHeld, c.pressed, c.held);
  for (const Event& e : keyEvents_) applyTo(keys_[static_cast<std::size_t>(e.control)], e.bit, e.down);
  anyKeyDown_ = false;
  for (auto& c : keys_) {
    finishControl(c);
    // Read after finishControl, so a claimed key does not count.
    anyKeyDown_ = anyKeyDown_ || c.down;
  }
  keyEvents_.clear();
  for (auto& c : gamepadButtons_) beginControl(c.prevHeld, c.pressed, c.held);
  for (const Event& e : gamepadEvents_) applyTo(gamepadButtons_[e.control], e.bit, e.down);
  for (auto& c : gamepadButtons_) finishControl(c);
  gamepadEvents_.clear();

  // Buttons follow their keys (through one holder slot per key, replaying the key's frame), then the
  // events sent to them directly.
  for (auto& b : buttons_) {
    Control& c = b.state;
    beginControl(c.prevHeld, c.pressed, c.held);
    for (std::size_t slot = 0; slot < b.keys.size(); ++slot) {
      const Control& k = keyControl(b.keys[slot]);
      std::uint64_t bit = 1ull << (kButtonKeySlotFirstBit + static_cast<int>(slot));
      // Replays the key's frame on the button. For a key released and pressed again, clearing the
      // bit first lets applyTo see a new press. For a tap, the bit is set and then cleared, which
      // leaves pressed true with no holder, as on the key itself.
      if (k.down) {
        if (k.up) applyTo(c, bit, false);
        applyTo(c, bit, true);
        if (k.holders == 0) applyTo(c, bit, false);
      } else {
        applyTo(c, bit, k.holders != 0);
      }
    }
  }
  // Applied before finishControl, so direct events and keys merge into one state: a button held by
  // a key stays held when an on-screen control lets go of it.
  for (const Event& e : buttonEvents_)
    if (e.control < static_cast<int>(buttons_.size()))
      applyTo(buttons_[static_cast<std::size_t>(e.control)].state, e.bit, e.down);
  for (auto& b : buttons_) finishControl(b.state);
  buttonEvents_.clear();

  for (auto& a : axes_) updateAxis(a);
}

float Input::stickComponent(GamepadAxis xAxis, GamepadAxis yAxis, bool wantX) const {
  glm::vec2 v{gamepadAxes_[static_cast<int>(xAxis)], gamepadAxes_[static_cast<int>(yAxis)]};
  float m = std::sqrt(v.x * v.x + v.y * v.y);
  float dz = std::clamp(settings_.stickDeadZone, 0.0f, 0.99f);
  // Also keeps the division by m below from ever seeing 0, since dz is at least 0. The clamp of dz
  // to 0.99 does the same for 1 - dz.
  if (m <= dz) return 0;
  // A radial dead zone, rescaled so that the stick still reaches 1 at full deflection.
  float scaled = std::min(1.0f, (m - dz) / (1 - dz));
  // With a dead zone of 0.2, a stick at (0.3, 0.4) has length 0.5, which rescales to 0.3 / 0.8 =
  // 0.375; x then gives 0.225 and y 0.3, so the direction is kept.
  return (wantX ? v.x : v.y) / m * scaled;
}

void Input::updateAxis(AxisDef& a) {
  float stick = 0;
  // A negative stickX marks an axis that no stick feeds.
  if (a.stickX >= 0)
    stick = a.stickSign *
            stickComponent(static_cast<GamepadAxis>(a.stickX), static_cast<GamepadAxis>(a.stickY), a.stickWantX);

  if (a.kind == AxisKind::Smoothed) {
    auto anyHeld = [this](const std::vector<Key>& keys) {
      for (Key k : keys)
        if (getKey(k)) return true;
      return false;
    };
    // Opposite keys held together cancel to 0, and the value then falls back to the centre like
    // after a release.
    float target = (anyHeld(a.positive) ? 1.0f : 0.0f) - (anyHeld(a.negative) ? 1.0f : 0.0f);
    if (target != 0) {
      // Reversing starts from the centre rather than crawling back through it.
      if (a.smoothed != 0 && (a.smoothed > 0) != (target > 0)) a.smoothed = 0;
      // With a sensitivity of 3 and frames of 0.1 s, the value climbs 0.3, 0.6, 0.9 and then stops
      // at 1.
      a.smoothed = moveTowards(a.smoothed, target, settings_.axisSensitivity * dt_);
    } else {
      a.smoothed = moveTowards(a.smoothed, 0, settings_.axisGravity * dt_);
    }
    // value follows the eased keys and raw the keys as they are. The analog sources compete with
    // both by magnitude and are not eased or stored in smoothed, so a stick at rest gives the axis
    // back to the keys at once.
    float value = a.smoothed, raw = target;
    auto analog = [&](float v) {
      takeLarger(value, v);
      takeLarger(raw, v);
    };
    analog(stick);
    for (const auto& v : a.virtualValues) analog(v.value);
    if (a.injected) analog(*a.injected);
    // On-screen values are not limited when they are set, so the range is enforced here.
    a.value = std::clamp(value, -1.0f, 1.0f);
    a.raw = std::clamp(raw, -1.0f, 1.0f);
    return;
  }

  // Device and on-screen look sources follow the player's settings; automation gives the rate as is.
  // The sources read up as positive; the pitch rate is positive downward, so moving down looks down
  // unless the player inverts it.
  const float vertical = settings_.invertLook ? 1.0f : -1.0f;
  // A negative sensitivity counts as 0 and a non-finite one as 1. The vertical sign applies only
  // to the axis fed by the mouse's y.
  const float player = (a.mouseComponent == 1 ? vertical : 1.0f) *
                       (std::isfinite(settings_.lookSensitivity) ? std::max(settings_.lookSensitivity, 0.0f) : 1.0f);
  float motion = a.virtualMotion;  // degrees this frame
  a.virtualMotion = 0;
  if (pointerCaptured_ && a.mouseComponent == 0) motion += mouseDelta_.x * settings_.mouseSensitivity;
  // Device y grows downward, hence the minus. Moving down 10 pixels at a mouse sensitivity of 0.1
  // gives -1 degree, or -50 per second over 0.02 s; the vertical sign makes that +50, which looks
  // down.
  if (pointerCaptured_ && a.mouseComponent == 1) motion -= mouseDelta_.y * settings_.mouseSensitivity;
  // A frame without time has no rate to give; its motion is dropped rather than made infinite.
  float sum = player * (stick * settings_.lookStickSensitivity + (dt_ > 0 ? motion / dt_ : 0.0f));
  for (auto& v : a.virtualValues) {
    sum += v.value;
    v.value = 0;  // counts once
  }
  // Unlike the on-screen values, it is not used up and counts again each frame until it is reset.
  if (a.injected) sum += *a.injected;
  a.value = a.raw = sum;
}

// ---------------------------------------------------------------- queries

const Input::Control& Input::keyControl(Key key) const {
  int k = static_cast<int>(key);
  if (k <= 0 || k >= kKeyCount) return keys_[0];  // Key::None never receives events
  return keys_[static_cast<std::size_t>(k)];
}

const Input::Control& Input::gamepadControl(GamepadButton button) const {
  int b = static_cast<int>(button);
  // The array has one element past the last button. gamepadButtonEvent refuses that index, so it
  // always reads as not held and serves as the answer for unknown buttons.
  if (b < 0 || b >= kGamepadButtonCount) return gamepadButtons_[kGamepadButtonCount];
  return gamepadButtons_[b];
}

// Hides the current press at once for the rest of the frame; the claimed flag makes finishControl
// go on hiding it until all holders have let go.
void Input::claim(Control& c) {
  if (!c.held) return;  // nothing to hide; a later press is the game's again
  c.claimed = true;
  c.held = c.down = c.up = false;
}

void Input::claimKey(Key key) {
  int k = static_cast<int>(key);
  if (k > 0 && k < kKeyCount) claim(keys_[static_cast<std::size_t>(k)]);
}

// One press of a gamepad button can show up in three places: the button itself, its bound key and
// its bound named button. All of them are claimed, so the press cannot be seen through another
// query.
void Input::claimGamepadButton(GamepadButton button) {
  int b = static_cast<int>(button);
  if (b < 0 || b >= kGamepadButtonCount) return;
  claim(gamepadButtons_[b]);
  const GamepadBinding& binding = gamepadBindings_[b];
  claimKey(binding.key);
  if (int i = findButton(binding.button); i >= 0) claim(buttons_[static_cast<std::size_t>(i)].state);
}

// An unknown name reads like a button that is not pressed.
bool Input::getButton(std::string_view name) const {
  int b = findButton(name);
  return b >= 0 && buttons_[static_cast<std::size_t>(b)].state.held;
}

bool Input::getButtonDown(std::string_view name) const {
  int b = findButton(name);
  return b >= 0 && buttons_[static_cast<std::size_t>(b)].state.down;
}

bool Input::getButtonUp(std::string_view name) const {
  int b = findButton(name);
  return b >= 0 && buttons_[static_cast<std::size_t>(b)].state.up;
}

float Input::getAxis(std::string_view name) const {
  int i = findAxis(name);
  return i < 0 ? 0.0f : axes_[static_cast<std::size_t>(i)].value;
}

// For a smoothed axis this skips the easing of the keys; for a delta axis it equals getAxis.
float Input::getAxisRaw(std::string_view name) const {
  int i = findAxis(name);
  return i < 0 ? 0.0f : axes_[static_cast<std::size_t>(i)].raw;
}

bool Input::getMouseButton(int button) const {
  return button >= 0 && button < kMouseButtonCount && mouseButtons_[button].held;
}

bool Input::getMouseButtonDown(int button) const {
  return button >= 0 && button < kMouseButtonCount && mouseButtons_[button].down;
}

bool Input::getMouseButtonUp(int button) const {
  return button >= 0 && button < kMouseButtonCount && mouseButtons_[button].up;
}

// The id of a touch is its slot number, not the device's finger id. The result points into the
// list that beginPointers rebuilds, so it must not be kept beyond the frame; it is null when no
// such pointer is listed.
const Pointer* Input::pointer(int id) const {
  for (const auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

// Feeds a recorded event through the same handler that describes it to the tap, so each case has
// to read the fields that handler fills in. A new kind needs both sides.
void Input::applyDeviceEvent(const DeviceEvent& e) {
  switch (e.kind) {
    case DeviceEvent::Kind::WindowSize:
      setWindowSize(e.a);
      break;
    case DeviceEvent::Kind::Key:
      keyEvent(static_cast<Key>(e.code), e.down);
      break;
    case DeviceEvent::Kind::MouseButton:
      mouseButtonEvent(e.code, e.down);
      break;
    case DeviceEvent::Kind::MouseButtonAt:
      mouseButtonEvent(e.code, e.down, e.a);
      break;
    case DeviceEvent::Kind::MouseMove:
      mouseMoveEvent(e.a, e.b);
      break;
    case DeviceEvent::Kind::Touch:
      touchEvent(e.finger, static_cast<TouchAction>(e.code), e.a);
      break;
    case DeviceEvent::Kind::GamepadButton:
      gamepadButtonEvent(static_cast<GamepadButton>(e.code), e.down);
      break;
    case DeviceEvent::Kind::GamepadAxis:
      gamepadAxisEvent(static_cast<GamepadAxis>(e.code), e.value);
      break;
    case DeviceEvent::Kind::GamepadRemoved:
      gamepadDisconnected();
      break;
    case DeviceEvent::Kind::FocusLost:
      focusLost();
      break;
    case DeviceEvent::Kind::PointerCaptured:
      setPointerCaptured(e.down);
      break;
    case DeviceEvent::Kind::MouseWheel:
      mouseWheelEvent(e.a);
      break;
  }
}

}  // namespace prowl
