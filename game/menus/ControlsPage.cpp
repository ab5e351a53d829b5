// The controls page's rows, built from the bindings.
#include "game/menus/ControlsPage.h"

#include <cctype>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/player/CheetahController.h"
#include "game/player/PhotoMode.h"

namespace prowl {

namespace {

// Turns the current input bindings into four columns of text that are read side by side. Each time
// the page is enabled, onEnable asks rows for one Row per action and adds its cells to the
// columns, one line each. The helpers here collect the keys and pad controls for a cell and put
// "-" where nothing is bound, and every key name goes through keyLabel so that it reads the same
// in each row.
template <class T, class F>
std::string joined(const std::vector<T>& items, F&& label, const char* separator = ", ") {
  std::string out;
  for (const T& item : items) {
    if (!out.empty()) out += separator;
    out += label(item);
  }
  return out.empty() ? "-" : out;
}

std::string keys(const std::vector<Key>& list) { return joined(list, ControlsPage::keyLabel); }

std::string pads(const std::vector<std::string_view>& list) {
  return joined(list, [](std::string_view s) { return std::string(s); });
}

// The four directions of the move axes, first binding of each and then the second: "W A S D".
std::string moveKeys(const Input& in) {
  std::string out;
  // Each round takes the n-th binding of every direction, and a direction with fewer bindings is
  // left out. With W, A, S, D first and the arrows second the result is "W A S D / arrow keys"; a
  // third binding is not shown.
  for (std::size_t n = 0; n < 2; ++n) {
    // Up, left, down, right: this order makes the letters read "W A S D", and the comparison with
    // the arrow names below relies on it.
    const std::vector<Key> dirs[] = {in.axisKeys("Vertical", true), in.axisKeys("Horizontal", false),
                                     in.axisKeys("Vertical", false), in.axisKeys("Horizontal", true)};
    std::string set;
    for (const auto& d : dirs)
      if (n < d.size()) set += (set.empty() ? "" : " ") + ControlsPage::keyLabel(d[n]);
    // Matches only because keyLabel has cut "Arrow" from the names. A partly bound set, such as
    // "Up Down", stays spelled out.
    if (set == "Up Left Down Right") set = "arrow keys";
    if (!set.empty()) out += (out.empty() ? "" : " / ") + set;
  }
  return out.empty() ? "-" : out;
}

std::string orDash(std::string_view s) { return s.empty() ? "-" : std::string(s); }

// The stick of the move axes, then the pad buttons that press a move key: "Left stick, D-pad".
std::string movePads(const Input& in) {
  std::vector<std::string_view> out;
  if (std::string_view stick = in.axisStick("Horizontal"); !stick.empty()) out.push_back(stick);
  int dpad = 0;
  for (const auto& [axis, positive] : {std::pair{"Vertical", true}, std::pair{"Vertical", false},
                                       std::pair{"Horizontal", true}, std::pair{"Horizontal", false}})
    for (Key k : in.axisKeys(axis, positive))
      for (std::string_view pad : in.gamepadControls(k)) {
        // The D-pad directions are only counted, so four of them become one "D-pad" at the end of
        // the list; other controls are listed by name as they are found.
        if (pad.starts_with("D-pad"))
          ++dpad;
        else
          out.push_back(pad);
      }
  if (dpad > 0) out.push_back("D-pad");
  return pads(out);
}

// The window's own keys, which no binding table holds.
constexpr Key kFullscreenKey = Key::F11;
constexpr Key kScreenshotKey = Key::F12;

}  // namespace

void ControlsPage::describe(TypeBuilder<ControlsPage>& t) {
  t.name("ControlsPage");
  t.field("actions", &ControlsPage::actions);
  t.field("keyboard", &ControlsPage::keyboard);
  t.field("gamepad", &ControlsPage::gamepad);
  t.field("touch", &ControlsPage::touch);
}

std::string ControlsPage::keyLabel(Key key) {
  std::string_view name = keyName(key);
  // The digit keys: "Alpha7" has six characters and becomes "7".
  if (name.size() == 6 && name.starts_with("Alpha")) return std::string(name.substr(5));
  if (name.ends_with("Arrow")) name.remove_suffix(5);
  if (name == "Escape") return "Esc";
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A space goes only between a small letter and a capital, so "F11" stays whole. The casts
    // matter because the character tests are undefined for negative char values.
    if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
        std::islower(static_cast<unsigned char>(name[i - 1])))
      out += ' ';
    out += name[i];
  }
  return out;
}

// Move, look and jump are looked up by axis or button name. The rows made by the helper below
// start from a key and ask the input which mouse and pad controls press it, so a changed key
// constant carries through to those cells.
std::vector<ControlsPage::Row> ControlsPage::rows(const Input& in) {
  using C = CheetahController;
  // The key first, then the mouse buttons that press it while the pointer is captured.
  auto action = [&in](const char* name, Key key, const char* touch) {
    std::string board = keyLabel(key);
    for (std::string_view m : in.mouseControls(key)) board += ", " + std::string(m);
    return Row{name, board, pads(in.gamepadControls(key)), touch};
  };
  return {
      {"Move", moveKeys(in), movePads(in), "Joystick"},
      {"Look", "Mouse", orDash(in.axisStick("Mouse X")), "Drag the right half"},
      {"Jump", keys(in.buttonKeys("Jump")), pads(in.gamepadControls(std::string_view("Jump"))), "Jump button"},
      action("Sprint", C::kSprintKey, "Sprint button"),
      action("Attack", C::kAttackKey, "Bite button"),
      action("Howl", C::kHowlKey, "Howl button"),
      action("Special attack", C::kSpecialKey, "Special button"),
      action("Eat", C::kEatKey, "-"),
      action("Back / quit", Key::Escape, "Back button"),
      {"Photo mode", keyLabel(PhotoMode::kToggleKey), "-", "Photo button"},
      {"Fullscreen", keyLabel(kFullscreenKey), "-", "-"},
      {"Screenshot", keyLabel(kScreenshotKey), "-", "-"},
  };
}

void ControlsPage::onEnable() {
  std::string a, k, g, t;
  for (const Row& r : rows(engine().require<InputSystem>().input())) {
    // Chosen once per row, before the action is added, and used for all four columns; the lines
    // therefore stay level even if a cell is empty.
    const char* nl = a.empty() ? "" : "\n";
    a += nl + r.action;
    k += nl + r.keyboard;
    g += nl + r.gamepad;
    t += nl + r.touch;
  }
  if (actions) actions->text = a;
  if (keyboard) keyboard->text = k;
  if (gamepad) gamepad->text = g;
  if (touch) touch->text = t;
}

}  // namespace prowl
