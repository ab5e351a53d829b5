// The settings panel beyond volume: quality levels that reach the engine, the look and fullscreen
// settings kept and applied again at the next launch, and the controls page read from the bindings.
#include <algorithm>
#include <memory>

#include "engine/core/DisplaySettings.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/menus/ControlsPage.h"
#include "game/menus/SettingScript.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

// The tests work the settings panel through its widgets and check each choice where it lands: in
// the engine's display or input service, in the stored preferences and in the panel's own text. To
// prove that a choice lasts, relaunch() shuts the fixture's engine down and builds a second one on
// the same data directory. From then on the fixture's helpers still point at the old engine, so
// the tests go through the returned one. The controls page is compared with the input bindings,
// partly with no engine at all.
constexpr const char* kBox = "/Canvas/SettingsPanel/Box";

class SettingsTest : public MenusTest {
 protected:
  void openSettings() {
    openMainMenu();
    click("/Canvas/MainMenuPanel/Menu/SettingsButton");
    engine.frame();
  }
  // Takes the engine as a parameter so that it also serves the one relaunch() returns; toggle()
  // and slider() look only in the fixture's world.
  DisplaySettings& display(Engine& e) { return e.require<DisplaySettings>(); }
  Toggle& toggle(const std::string& name) { return *object(std::string(kBox) + "/" + name).getComponent<Toggle>(); }
  Slider& slider(const std::string& name) { return *object(std::string(kBox) + "/" + name).getComponent<Slider>(); }

  // A later launch on the same store: the game installed, nothing opened yet.
  std::unique_ptr<Engine> relaunch() {
    engine.frame();  // commits the frame's writes
    // The first engine is shut down before the second opens the same directory, so the two never
    // work on one store at the same time.
    engine.shutdown();
    EngineConfig c = testConfig();
    // Without this the new engine would keep the directory testConfig() gave it and not the one
    // holding the saved choices.
    c.dataDir = engine.dataDir();
    auto next = std::make_unique<Engine>(c);
    installEngineModules(*next);
    installGame(*next);
    return next;
  }
};

TEST_F(SettingsTest, EachQualityButtonSelectsTheEngineLevelAndTheChoiceHoldsFromTheNextLaunch) {
  EXPECT_EQ(display(engine).qualityLevel(), DisplaySettings::kDefaultLevel) << "never chosen: the engine's own";
  EXPECT_EQ(PrefKeys::kQuality.get(store()), DisplaySettings::kDefaultLevel)
      << "a fresh install stores its starting level before any menu shows";
  openSettings();
  EXPECT_EQ(display(engine).qualityLevel(), DisplaySettings::kDefaultLevel) << "opening the settings lowers nothing";
  EXPECT_EQ(text(std::string(kBox) + "/QualityValue"), DisplaySettings::levels()[DisplaySettings::kDefaultLevel].name);
  const auto levels = DisplaySettings::levels();
  // The index is both the engine's level and the stored number, while the level's name finds its
  // button: the name "Low" leads to the object "QualityLow".
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
    const std::string name(levels[static_cast<std::size_t>(i)].name);
    click(std::string(kBox) + "/Quality" + name);
    EXPECT_EQ(display(engine).qualityLevel(), i);
    EXPECT_EQ(display(engine).quality(), levels[static_cast<std::size_t>(i)]);
    EXPECT_EQ(PrefKeys::kQuality.get(store()), i);
    EXPECT_EQ(text(std::string(kBox) + "/QualityValue"), name);
    // Every button is checked after every click, so the previous choice must go dark as the new
    // one lights up. A green channel above 0.6 counts as lit.
    for (const QualityLevel& other : levels) {
      const Image& button = *object(std::string(kBox) + "/Quality" + std::string(other.name)).getComponent<Image>();
      EXPECT_EQ(button.color.g > 0.6f, other.name == name) << other.name << " lit while " << name << " is chosen";
    }
  }
  // The loop leaves the last level chosen. Going back to Low, index 0, makes the relaunch prove
  // that the latest choice was stored.
  click(std::string(kBox) + "/QualityLow");
  auto next = relaunch();
  EXPECT_EQ(display(*next).qualityLevel(), 0) << "applied at launch, before any panel opens";
}

TEST_F(SettingsTest, LookAndFullscreenAreStoredAndAppliedAgainAtTheNextLaunch) {
  openSettings();
  EXPECT_FALSE(toggle("InvertToggle").isOn);
  EXPECT_FALSE(toggle("FullscreenToggle").isOn);
  EXPECT_FLOAT_EQ(slider("LookSlider").value(), 1);

  // The slider is set directly, without a pointer, and the value must still reach the input system
  // and the label, which reads "2.4x".
  slider("LookSlider").setValue(2.4f);
  click(std::string(kBox) + "/InvertToggle");
  click(std::string(kBox) + "/FullscreenToggle");
  const LookSettings look = engine.require<InputSystem>().lookSettings();
  EXPECT_FLOAT_EQ(look.sensitivity, 2.4f);
  EXPECT_TRUE(look.invert);
  EXPECT_EQ(text(std::string(kBox) + "/LookValue"), "2.4x");
  EXPECT_TRUE(display(engine).fullscreen());
  EXPECT_EQ(PrefKeys::kFullscreen.get(store()), 1);

  auto next = relaunch();
  // Fullscreen must hold before any scene is loaded; the look settings are read only after the
  // main menu has run a frame.
  EXPECT_TRUE(display(*next).fullscreen());
  next->scenes().loadNow("MainMenu");
  next->frame();
  const LookSettings kept = next->require<InputSystem>().lookSettings();
  EXPECT_FLOAT_EQ(kept.sensitivity, 2.4f);
  EXPECT_TRUE(kept.invert);
  // The panel opens on what holds now, whoever changed it (F11 leaves fullscreen without the panel).
  next->require<DisplaySettings>().setFullscreen(false);
  GameObject* settings = next->world().find("/Canvas/SettingsPanel");
  ASSERT_NE(settings, nullptr);
  // Activated by hand because click() and openSettings() act on the fixture's engine, which is
  // already shut down.
  settings->setActive(true);
  next->frame();
  EXPECT_TRUE(next->world().find(std::string(kBox) + "/InvertToggle")->getComponent<Toggle>()->isOn);
  // Fullscreen was stored as 1 and restored at launch, then switched off in the service, so the
  // toggle must show the service's present state.
  EXPECT_FALSE(next->world().find(std::string(kBox) + "/FullscreenToggle")->getComponent<Toggle>()->isOn);
  EXPECT_FLOAT_EQ(next->world().find(std::string(kBox) + "/LookSlider")->getComponent<Slider>()->value(), 2.4f);
}

TEST_F(SettingsTest, TheControlsPageListsWhatTheBindingsSay) {
  Input& input = engine.require<InputSystem>().input();
  input.bindGamepadButton(GamepadButton::Start, Key::H);  // a rebinding shows on the page
  struct Expect {
    const char* action;
    const char* keyboard;
    const char* gamepad;
  };
  const std::vector<ControlsPage::Row> rows = ControlsPage::rows(input);
  // Howl shows the rebinding: its key H already has the X button, so adding Start makes the cell
  // "X, Start". Touch has no expected text here and only has to be filled in.
  for (const Expect& e : {Expect{"Move", "W A S D / arrow keys", "Left stick, D-pad"},
                          Expect{"Look", "Mouse", "Right stick"}, Expect{"Jump", "Space", "A"},
                          Expect{"Sprint", "Left Shift", "LB, LT"}, Expect{"Attack", "F, Left click", "B, RT"},
                          Expect{"Howl", "H", "X, Start"}, Expect{"Special attack", "P, Right click", "Y"},
                          Expect{"Eat", "K", "RB"}, Expect{"Back / quit", "Esc", "Back"}}) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.action == e.action; });
    // Stops before the iterator is dereferenced when no row has this action.
    ASSERT_NE(row, rows.end()) << e.action;
    EXPECT_EQ(row->keyboard, e.keyboard) << e.action;
    EXPECT_EQ(row->gamepad, e.gamepad) << e.action;
    EXPECT_FALSE(row->touch.empty()) << e.action;
  }

  openSettings();
  EXPECT_FALSE(shown("/Canvas/SettingsPanel/ControlsPanel"));
  click(std::string(kBox) + "/ControlsButton");
  engine.frame();
  ASSERT_TRUE(shown("/Canvas/SettingsPanel/ControlsPanel"));
  const std::string box = "/Canvas/SettingsPanel/ControlsPanel/Box/";
  // One line per row in every column, so the columns stay level.
  for (const char* column : {"Actions", "Keyboard", "Gamepad", "Touch"}) {
    const std::string lines = text(box + column);
    // Lines are separated, not ended, by newlines: nine rows would need eight of them. An empty
    // cell must still keep its line, and a trailing newline would count as one row too many.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n') + 1, static_cast<long>(rows.size())) << column;
  }
  EXPECT_NE(text(box + "Gamepad").find("X, Start"), std::string::npos);
  click(box + "BackButton");
  EXPECT_FALSE(shown("/Canvas/SettingsPanel/ControlsPanel"));
  // The controls panel lies inside the settings panel, so Back must hide the inner one alone.
  EXPECT_TRUE(shown("/Canvas/SettingsPanel"));
}

// Nothing the game listens to is missing from the page: each gamepad control that is bound to
// something, and each mouse button, shows on some row.
TEST(ControlsPageRows, EveryBoundGamepadControlAndMouseButtonIsListed) {
  // A fresh Input carries the default bindings, so no engine or scene is needed.
  Input input;
  const std::vector<ControlsPage::Row> rows = ControlsPage::rows(input);
  // One item of a cell's list ("B, RT"), never part of another ("Back" is not "B").
  auto listed = [&rows](std::string_view label, std::string ControlsPage::Row::*column) {
    for (const auto& r : rows) {
      // The added separator lets the last item end like the others: "B, RT" becomes "B, RT, ",
      // which the loop cuts at 1 and 5 into "B" and "RT".
      const std::string cell = r.*column + ", ";
      for (std::size_t from = 0, to; (to = cell.find(", ", from)) != std::string::npos; from = to + 2)
        if (std::string_view(cell).substr(from, to - from) == label) return true;
    }
    return false;
  };
  const std::vector<std::string_view> pads = input.boundGamepadControls();
  // With an empty list the loop below would pass without checking anything.
  ASSERT_GE(pads.size(), 10u);
  for (std::string_view pad : pads) {
    // The page sums up the directions as one "D-pad" item, so each direction's longer name is
    // shortened before the search.
    const std::string_view label = pad.starts_with("D-pad") ? "D-pad" : pad;  // its four directions move
    EXPECT_TRUE(listed(label, &ControlsPage::Row::gamepad)) << pad;
  }
  for (std::string_view mouse : {"Left click", "Right click"})
    EXPECT_TRUE(listed(mouse, &ControlsPage::Row::keyboard)) << mouse;
}

// Labels may differ from the enum names: Alpha1 reads "1" and Escape reads "Esc". UpArrow alone
// reads "Up", although the Move row groups the four as "arrow keys".
TEST(ControlsPageKeys, KeysReadAsPrintedOnTheKeyboard) {
  const std::pair<Key, const char*> cases[] = {
      {Key::LeftShift, "Left Shift"}, {Key::UpArrow, "Up"}, {Key::Alpha1, "1"},
      {Key::Escape, "Esc"},           {Key::F11, "F11"},    {Key::Space, "Space"}};
  for (const auto& [key, label] : cases) EXPECT_EQ(ControlsPage::keyLabel(key), label);
}

}  // namespace
}  // namespace prowl::test
