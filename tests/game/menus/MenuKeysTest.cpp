// The menus without a mouse: the main menu walked to level selection and back, with the keyboard
// only and with the gamepad only, the focus landing on each panel's first control, the locked-level
// dialog and the quit question closed by back.
#include <functional>

#include "engine/input/InputSystem.h"
#include "engine/ui/FocusPanel.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

// One way of operating the menus. Confirm and back are whole presses, while right is split into
// press and release, so that a frame can pass with the direction held.
struct Scheme {
  const char* name;
  std::function<void(Input&)> confirm, back, right, releaseRight;
};

const Scheme kSchemes[] = {
    {"keyboard", [](Input& in) { in.injectKey(Key::Return, KeyAction::Tap); },
     [](Input& in) { in.injectKey(Key::Escape, KeyAction::Tap); },
     [](Input& in) { in.injectKey(Key::RightArrow, KeyAction::Down); },
     [](Input& in) { in.injectKey(Key::RightArrow, KeyAction::Up); }},
    {"gamepad",
     [](Input& in) {
       // Press and release arrive before the same frame, so the input has to remember a press that
       // is already over when the frame looks at it.
       in.gamepadButtonEvent(GamepadButton::A, true);
       in.gamepadButtonEvent(GamepadButton::A, false);
     },
     [](Input& in) {
       in.gamepadButtonEvent(GamepadButton::B, true);
       in.gamepadButtonEvent(GamepadButton::B, false);
     },
     [](Input& in) { in.gamepadAxisEvent(GamepadAxis::LeftX, 1); },
     [](Input& in) { in.gamepadAxisEvent(GamepadAxis::LeftX, 0); }},
};

// Drives the menus through injected input only and judges them by the path of the focused control.
// No helper here clicks a button directly.
class MenuKeysTest : public MenusTest {
 protected:
  Input& input() { return engine.require<InputSystem>().input(); }
  // Returns a readable path even without focus, so a failed comparison prints where the focus was
  // instead of dereferencing null.
  std::string focused() {
    GameObject* f = engine.require<UiSystem>().focused();
    return f ? f->path() : "(none)";
  }
  // Injects the input and runs the one frame that handles it. The optional settle time, in
  // seconds, lets a panel change finish before the focus is checked.
  void press(const std::function<void(Input&)>& f, float settle = 0) {
    f(input());
    engine.frame();
    if (settle > 0) engine.run(settle);
  }
  // Hides the constant of the same name that the other menu tests use. It is a plain char pointer,
  // so it must become a std::string before a child path can be appended.
  static constexpr const char* kRoster = "/Canvas/AnimalSelectionPanel";
  // The menu's intro cover holds the keys while it shows; a panel takes them once it has faded in.
  static constexpr float kIntroCover = 2.2f;
  static constexpr float kOpening = 0.5f;
  // Looks for the panel first, so a scene without it reads as not shown.
  bool rosterShown() { return engine.world().find(kRoster) && shown(kRoster); }
  // One step to the right. The release gets a frame of its own, so two calls are two separate
  // moves: from Level1 to Level3.
  void right(const Scheme& s) {
    press(s.right);
    press(s.releaseRight);
  }
};

TEST_F(MenuKeysTest, TheMenusWalkToLevelSelectionAndBackWithKeysOnlyOrGamepadOnly) {
  for (const Scheme& s : kSchemes) {
    SCOPED_TRACE(s.name);
    // Only the first level is open, which makes Level 3 a locked one.
    PrefKeys::kUnlockedLevel.set(store(), 1);
    openMainMenu();
    // The cover shows once per run, so the gamepad pass waits here without one; the keyboard pass
    // needs the time.
    engine.run(kIntroCover);
    ASSERT_EQ(focused(), "/Canvas/MainMenuPanel/Menu/PlayButton");
    EXPECT_TRUE(engine.require<UiSystem>().focusVisible());

    press(s.confirm, 1);
    ASSERT_TRUE(rosterShown()) << "the animal is chosen before the mode";
    EXPECT_EQ(focused(), std::string(kRoster) + "/SelectButton");
    press(s.confirm, 1);
    ASSERT_TRUE(shown(kMode));
    EXPECT_FALSE(shown(kMain));
    EXPECT_EQ(focused(), "/Canvas/ModeSelectionPanel/Box/FreeModeButton");
    right(s);
    EXPECT_EQ(focused(), "/Canvas/ModeSelectionPanel/Box/MissionModeButton");
    press(s.confirm, 1);
    ASSERT_TRUE(shown(kLevels));
    // Set by confirming the mission button, not by the test.
    EXPECT_EQ(ModeSelectionScript::modeno, 2);
    EXPECT_EQ(focused(), "/Canvas/LevelSelectionPanel/Box/Strip/Content/Level1");

    // Level 3 is locked: its dialog takes the keys, and back closes it.
    right(s);
    right(s);
    EXPECT_EQ(focused(), "/Canvas/LevelSelectionPanel/Box/Strip/Content/Level3");
    press(s.confirm);
    // A second frame after the press, so that the dialog has taken over the focus before it is
    // checked.
    engine.frame();
    ASSERT_TRUE(shown("/Canvas/LevelSelectionPanel/LockLevelPanel"));
    EXPECT_EQ(focused(), "/Canvas/LevelSelectionPanel/LockLevelPanel/Box/OkButton");
    press(s.back);
    engine.frame();
    EXPECT_FALSE(shown("/Canvas/LevelSelectionPanel/LockLevelPanel"));
    EXPECT_EQ(focused(), "/Canvas/LevelSelectionPanel/Box/Strip/Content/Level3") << "back where it was";
    EXPECT_EQ(engine.scenes().activeName(), "MainMenu") << "a locked level loads nothing";

    press(s.back, 1);
    ASSERT_TRUE(shown(kMode));
    EXPECT_FALSE(shown(kLevels));
    EXPECT_EQ(focused(), "/Canvas/ModeSelectionPanel/Box/FreeModeButton");
    press(s.back, 1);
    ASSERT_TRUE(rosterShown()) << "back from the modes returns to the roster";
    EXPECT_EQ(focused(), std::string(kRoster) + "/SelectButton");
    press(s.back, 1);
    ASSERT_TRUE(shown(kMain));
    EXPECT_EQ(focused(), "/Canvas/MainMenuPanel/Menu/PlayButton");

    // Back on the main menu asks before quitting; back again stays.
    press(s.back);
    engine.frame();
    ASSERT_TRUE(shown("/Canvas/ExitPanel"));
    EXPECT_EQ(focused(), "/Canvas/ExitPanel/Box/NoButton");
    press(s.back);
    // Several frames, so that a back press handled twice would have time to bring the question up
    // again.
    engine.frames(3);
    EXPECT_FALSE(shown("/Canvas/ExitPanel")) << "the press that closed it does not open it again";
    EXPECT_EQ(focused(), "/Canvas/MainMenuPanel/Menu/PlayButton");
  }
}

TEST_F(MenuKeysTest, EveryMenuPanelTakesTheKeysAndFocusesAControlWhenItOpens) {
  openMainMenu();
  engine.run(kIntroCover);
  auto& ui = engine.require<UiSystem>();
  for (const char* panel :
       {"/Canvas/SettingsPanel", "/Canvas/ExitPanel", "/Canvas/ModeSelectionPanel", "/Canvas/LevelSelectionPanel"}) {
    GameObject& p = object(panel);
    ASSERT_NE(p.getComponent<FocusPanel>(), nullptr) << panel;
    // Opened directly rather than by its menu route: taking the keys must depend on the panel
    // itself, not on the button that leads to it.
    p.setActive(true);
    engine.run(kOpening);
    EXPECT_EQ(ui.focusPanel(), p.getComponent<FocusPanel>())
        << panel << " opened, but the keys go to " << (ui.focusPanel() ? ui.focusPanel()->gameObject().path() : "none");
    ASSERT_NE(ui.focused(), nullptr) << panel;
    // A prefix test: rfind with position 0 can match only at the start, so the focused control
    // must lie inside the panel.
    EXPECT_EQ(ui.focused()->path().rfind(panel, 0), 0u) << ui.focused()->path() << " is not in " << panel;
    // Closed before the next one opens, so each panel has to win the keys from the main menu and
    // not from its predecessor.
    p.setActive(false);
  }
}

}  // namespace
}  // namespace prowl::test
