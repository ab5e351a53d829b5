// Keyboard and gamepad focus: moves in each direction over layouts (skipping what cannot take the
// focus, with and without wrap), panels that open, cover and close, confirm and back with their
// claims on the keys, sliders and scroll views, and the mouse's hover events and looks.
#include <cmath>
#include <sstream>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusPanel.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace prowl::uitest {
namespace {

// A button of a test layout: name, lower-left corner and size in reference units, and extra
// component entries or flags.
struct Spot {
  // Serves as the object's name, the last part of its path in find() and the argument the recorder
  // logs, so it should be unique within a layout.
  std::string name;
  // Y grows upward, so of two spots the one with the larger y is the higher on screen.
  float x, y, w = 200, h = 80;
  // Pasted right after the Button's closing brace, so a non-empty value must start with a comma.
  const char* extra = "";   // more components, written after the Button
  // Pasted inside the Button object after its type, so this too must start with a comma.
  const char* button = "";  // more Button fields
  bool active = true;
};

std::string buttonJson(const Spot& s) {
  std::ostringstream o;
  o << R"({"name":")" << s.name << R"(","active":)" << (s.active ? "true" : "false") << R"(,"components":[)"
    << rect(s.x, s.y, s.w, s.h) << R"(,{"type":"Image"},{"type":"Button")" << s.button
    << R"(,"onClick":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":")" << s.name << R"("}]})" << s.extra
    << "]}";
  return o.str();
}

// A rectangle covering its parent.
#define STRETCH R"({"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]})"

// A canvas with a recorder and one focus panel holding the spots, then more children of the panel.
std::string panelScene(const std::vector<Spot>& spots, const std::string& panelFields = "",
                       const std::string& more = "") {
  // The button list is joined here, but panelFields and more are pasted as they are: each must
  // bring its own leading comma, and more needs at least one spot before it.
  std::string children;
  for (const Spot& s : spots) children += (children.empty() ? "" : ",") + buttonJson(s);
  return R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Log","components":[{"type":"Recorder"}]},
      {"name":"Panel","components":[)" STRETCH R"(,{"type":"FocusPanel")" +
         panelFields + R"(}],"children":[)" + children + more + "]}]}]";
}

class FocusTest : public UiFixture {
 protected:
  void tapKey(Key k) {
    input->injectKey(k, KeyAction::Tap);
    engine.frame();
  }
  // A missing focus becomes a readable name, so a failed comparison prints text instead of a null
  // pointer.
  std::string focused() const {
    GameObject* f = ui->focused();
    return f ? f->name() : "(none)";
  }
  // An empty result from ui->focus means the focus moved; otherwise it holds the reason for the
  // refusal, which the assertion prints.
  void focus(const char* path) {
    auto refused = ui->focus(find(path));
    ASSERT_FALSE(refused) << *refused;
  }
};

Key arrow(char d) {
  switch (d) {
    case 'U':
      return Key::UpArrow;
    case 'D':
      return Key::DownArrow;
    case 'L':
      return Key::LeftArrow;
    default:
      return Key::RightArrow;
  }
}

TEST_F(FocusTest, ArrowsMoveToTheNearestControlInTheirDirection) {
  struct Case {
    const char* layout;
    const char* from;
    char dir;
    bool wrap;
    const char* expected;
  };
  // column: Top above Mid above Low. row: Left, Middle, Right. menu: a wide Play, two half-width
  // buttons side by side under it, a wide Quit under them.
  const std::vector<Spot> column = {{"Top", 800, 700}, {"Mid", 800, 500}, {"Low", 800, 300}};
  const std::vector<Spot> row = {{"Left", 200, 500}, {"Middle", 700, 500}, {"Right", 1200, 500}};
  // Privacy (centre x 740) and Website (centre x 1060) are both 160 away from the centre line of
  // Play and Quit at x 900. Down from Play and up from Quit are thus ties, and the cases expect
  // the first listed, Privacy.
  const std::vector<Spot> menu = {{"Play", 600, 700, 600, 100},
                                  {"Privacy", 600, 550, 280, 80},
                                  {"Website", 920, 550, 280, 80},
                                  {"Quit", 600, 400, 600, 100}};
  // Without wrap a move off the end leaves the focus where it was; with wrap it goes to the far
  // end, as Low down to Top. Wrap does not invent a target: left from Mid stays on Mid, because
  // the column has nothing beside it.
  const Case cases[] = {
      {"column", "Top", 'D', false, "Mid"},       {"column", "Mid", 'D', false, "Low"},
      {"column", "Low", 'D', false, "Low"},       {"column", "Low", 'D', true, "Top"},
      {"column", "Top", 'U', true, "Low"},        {"column", "Mid", 'L', true, "Mid"},
      {"row", "Left", 'R', false, "Middle"},      {"row", "Left", 'L', false, "Left"},
      {"row", "Left", 'L', true, "Right"},        {"row", "Right", 'R', true, "Left"},
      {"row", "Middle", 'U', true, "Middle"},     {"menu", "Play", 'D', false, "Privacy"},
      {"menu", "Privacy", 'R', false, "Website"}, {"menu", "Website", 'D', false, "Quit"},
      {"menu", "Website", 'U', false, "Play"},    {"menu", "Quit", 'U', false, "Privacy"},
      {"menu", "Website", 'L', false, "Privacy"}, {"menu", "Quit", 'D', true, "Play"},
  };
  for (const Case& c : cases) {
    const std::string name = c.layout;
    const auto& spots = name == "column" ? column : name == "row" ? row : menu;
    // Each case loads a new scene, so no focus carries over from the case before.
    load(panelScene(spots, c.wrap ? R"(,"wrap":true)" : ""));
    engine.frame();
    // The panel has already put the focus on its first control, so the starting control of the
    // case has to be set by hand.
    focus((std::string("/Canvas/Panel/") + c.from).c_str());
    tapKey(arrow(c.dir));
    EXPECT_EQ(focused(), c.expected) << c.layout << " from " << c.from << " " << c.dir << (c.wrap ? " wrap" : "");
  }
}

TEST_F(FocusTest, ControlsThatCannotTakeTheFocusArePassedOver) {
  struct Case {
    const char* why;
    Spot mid;
    const char* after = "";  // a sibling of the panel's buttons drawn over them
  };
  // The cover spans x 700 to 1100 and y 450 to 650, which encloses Mid (800 to 1000, 500 to 580)
  // but leaves Top and Low clear. As a later sibling it is drawn over the buttons, so Mid is out
  // of reach though nothing on Mid itself says so.
  const Case cases[] = {
      {"inactive", {"Mid", 800, 500, 200, 80, "", "", false}},
      {"not interactable", {"Mid", 800, 500, 200, 80, "", R"(,"interactable":false)"}},
      {"navigation off", {"Mid", 800, 500, 200, 80, "", R"(,"navigation":"None")"}},
      {"group forbids it", {"Mid", 800, 500, 200, 80, R"(,{"type":"CanvasGroup","interactable":false})"}},
      {"transparent", {"Mid", 800, 500, 200, 80, R"(,{"type":"CanvasGroup","alpha":0})"}},
      {"covered",
       {"Mid", 800, 500},
       R"(,{"name":"Cover","components":[)"
       "{\"type\":\"RectTransform\",\"anchorMin\":[0,0],\"anchorMax\":[0,0],"
       "\"pivot\":[0,0],\"anchoredPosition\":[700,450],\"sizeDelta\":[400,200]},"
       R"({"type":"Image"}]})"},
  };
  for (const Case& c : cases) {
    const std::string cover = c.after;
    std::vector<Spot> spots = {{"Top", 800, 700}, c.mid, {"Low", 800, 300}};
    load(panelScene(spots, "", cover));
    engine.frame();
    // Top is the first control and takes the focus unasked; without this check, a wrong start
    // could pass for a skipped Mid.
    ASSERT_EQ(focused(), "Top") << c.why;
    tapKey(Key::DownArrow);
    EXPECT_EQ(focused(), "Low") << c.why;
    // A refusal is the non-empty result, so true here means Mid did not get the focus.
    EXPECT_TRUE(ui->focus(find("/Canvas/Panel/Mid"))) << c.why << ": automation cannot focus it either";
  }
}

TEST_F(FocusTest, TheTopMostOpenPanelTakesTheKeysAndFocusStartsOnItsFirstControl) {
  // Main and a dialog over it; the dialog starts hidden.
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Log","components":[{"type":"Recorder"}]},
      {"name":"Main","components":[)" STRETCH R"(,{"type":"FocusPanel"}],"children":[)" +
       buttonJson({"Play", 800, 700}) + "," + buttonJson({"Quit", 800, 500}) + R"(]},
      {"name":"Dialog","active":false,"components":[)" STRETCH R"(,
        {"type":"FocusPanel","firstSelected":"#/Canvas/Dialog/No"},{"type":"Image","color":[0,0,0,0.5]}],
       "children":[)" +
       buttonJson({"Yes", 600, 400}) + "," + buttonJson({"No", 1000, 400}) + R"(]}]}])");
  engine.frame();
  EXPECT_EQ(focused(), "Play") << "with nothing chosen, the panel's first control";
  EXPECT_EQ(ui->focusPanel(), find("/Canvas/Main").getComponent<FocusPanel>());
  tapKey(Key::DownArrow);
  ASSERT_EQ(focused(), "Quit");

  // Dialog is a later sibling of Main, so once active it lies on top and its panel takes over,
  // while Main stays open beneath it.
  find("/Canvas/Dialog").setActive(true);
  engine.frame();
  EXPECT_EQ(focused(), "No") << "the dialog's chosen first control";
  // Nothing in the dialog is above No, but Main's Quit is, at y 500 against 400. Up must leave the
  // focus on No, from where Left reaches Yes.
  tapKey(Key::UpArrow);
  tapKey(Key::LeftArrow);
  EXPECT_EQ(focused(), "Yes") << "moves stay inside the dialog, never reaching the panel under it";

  // Main was covered but not closed, so it still remembers Quit.
  find("/Canvas/Dialog").setActive(false);
  engine.frame();
  EXPECT_EQ(focused(), "Quit") << "the uncovered panel gets back the control it had";

  find("/Canvas/Main").setActive(false);
  engine.frame();
  EXPECT_EQ(ui->focused(), nullptr) << "no panel open: no focus";
  // Closing drops the memory that covering keeps: Quit had the focus before, yet the panel starts
  // over at Play.
  find("/Canvas/Main").setActive(true);
  engine.frame();
  EXPECT_EQ(focused(), "Play") << "a panel opened again starts from its first control";
}

TEST_F(FocusTest, WithoutAnOpenPanelKeysReachNoWidget) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Log","components":[{"type":"Recorder"}]},)" +
       buttonJson({"Hud", 800, 700}) + "]}]");
  engine.frame();
  // Down rather than Tap, so the key is still held when getKey is read after the frame.
  input->injectKey(Key::Return, KeyAction::Down);
  engine.frame();
  EXPECT_EQ(ui->focused(), nullptr);
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(input->getKey(Key::Return)) << "the key is the game's";
}

TEST_F(FocusTest, ConfirmPressesTheFocusedControlAndTheGameDoesNotSeeThatPress) {
  load(panelScene({{"Play", 800, 700, 200, 80, "", R"(,"pressedColor":[0.5,0.5,0.5,1],"selectedColor":[1,1,0,1])"},
                   {"Quit", 800, 500}}));
  engine.frame();
  // Finds Play's face by its place in the draw list, where y runs down from the top: the button's
  // upper edge at 700 + 80 = 780 becomes 1080 - 780 = 300. The empty sprite name keeps out the
  // focus frame, which has a sprite of its own.
  auto tint = [&] {
    for (const UiDrawItem& item : ui->drawList())
      if (item.kind == UiDrawKind::Image && item.sprite.empty() && item.rect.x == 800 && item.rect.y == 1080 - 780)
        return item.color;
    // No match gives a colour that equals neither of the looks tested for.
    return Color{0, 0, 0, 0};
  };
  EXPECT_EQ(tint(), (Color{1, 1, 0, 1})) << "the focused look";

  // Confirm clicks when the key goes down, not when it is let go, so the call is expected before
  // any Up is sent.
  input->injectKey(Key::Return, KeyAction::Down);
  engine.frame();
  EXPECT_EQ(calls(), std::vector<std::string>{"Named Play"});
  EXPECT_FALSE(input->getKey(Key::Return)) << "claimed: the press was the menu's";
  EXPECT_EQ(tint(), (Color{0.5f, 0.5f, 0.5f, 1})) << "pressed while held";
  engine.frames(3);
  EXPECT_EQ(calls().size(), 1u) << "holding does not repeat the click";
  // The claim on a key lasts for the whole press: the game must not see the release of a press it
  // was never shown.
  input->injectKey(Key::Return, KeyAction::Up);
  engine.frame();
  EXPECT_FALSE(input->getKeyUp(Key::Return)) << "nor its release";
  EXPECT_EQ(tint(), (Color{1, 1, 0, 1}));
  input->injectKey(Key::Return, KeyAction::Down);
  engine.frame();
  EXPECT_EQ(calls().size(), 2u) << "the next press is a new confirm";

  // Gamepad A feeds the Jump button: confirming with it must not also jump.
  calls().clear();
  // Another control is chosen so that the recorded name tells this confirm from the earlier ones.
  // Return is still held from the step above, which adds no click because holding does not repeat.
  focus("/Canvas/Panel/Quit");
  input->gamepadButtonEvent(GamepadButton::A, true);
  engine.frame();
  EXPECT_EQ(calls(), std::vector<std::string>{"Named Quit"});
  EXPECT_FALSE(input->getButton("Jump"));
  EXPECT_FALSE(input->getButtonDown("Jump"));
  input->gamepadButtonEvent(GamepadButton::A, false);
  engine.frame();
  EXPECT_FALSE(input->getButtonUp("Jump"));
  // Calls are not cleared in between, so two entries mean one click for each of the two presses of
  // A.
  input->gamepadButtonEvent(GamepadButton::A, true);
  engine.frame();
  EXPECT_EQ(calls().size(), 2u);
}

TEST_F(FocusTest, BackRunsThePanelsBackActionFromItsKeysOrGamepadButtons) {
  struct Case {
    const char* panelFields;
    bool escapeGoesBack, bGoesBack, startGoesBack;
  };
// A macro and not a constant, because the cases join it to further fields by literal
// concatenation, which works on literals alone.
#define BACK R"(,"onBack":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":"back"}])"
  // With a back action and no other fields, Escape and B both go back. An empty backKeys turns off
  // the keys but leaves B, and a backButtons list replaces B instead of adding to it.
  const Case cases[] = {
      {BACK, true, true, false},
      {BACK R"(,"backKeys":[])", false, true, false},           // its own behaviour reads Escape
      {BACK R"(,"backButtons":["Start"])", true, false, true},  // B attacks in a hunt's display
      {"", false, false, false},                                // no back action: the game's keys
  };
#undef BACK
  for (const Case& c : cases) {
    load(panelScene({{"Play", 800, 700}}, c.panelFields));
    engine.frame();
    input->injectKey(Key::Escape, KeyAction::Down);
    engine.frame();
    EXPECT_EQ(calls().size(), c.escapeGoesBack ? 1u : 0u) << c.panelFields;
    // The game sees Escape exactly when the panel did not use it, so each case checks both sides
    // of the claim.
    EXPECT_EQ(input->getKey(Key::Escape), !c.escapeGoesBack) << "Escape is claimed only when it went back";
    // Let go before the gamepad part, so that no held key mixes with the buttons tested next.
    input->injectKey(Key::Escape, KeyAction::Up);
    engine.frame();
    for (auto [button, goesBack] :
         {std::pair{GamepadButton::B, c.bGoesBack}, {GamepadButton::Start, c.startGoesBack}}) {
      // Drops the entry Escape or the previous button may have left, so the count below belongs to
      // this press alone.
      calls().clear();
      input->gamepadButtonEvent(button, true);
      engine.frame();
      EXPECT_EQ(calls().size(), goesBack ? 1u : 0u) << c.panelFields << " button " << static_cast<int>(button);
      if (button == GamepadButton::B) {
        EXPECT_EQ(input->getKey(Key::F), !goesBack) << "B also feeds the attack key, claimed with it";
      }
      input->gamepadButtonEvent(button, false);
      engine.frame();
    }
  }
}

TEST_F(FocusTest, AFocusedSliderTakesItsOwnAxisAndLeavesTheOther) {
  // Volume lies under Top, so Down reaches it, and nothing stands to its left or right.
  load(panelScene({{"Top", 800, 700}}, "",
                  R"(,{"name":"Volume","components":[)" + rect(700, 500, 400, 40) +
                      R"(,{"type":"Image"},{"type":"Slider","minValue":0,"maxValue":1,"value":0.5}]})"));
  engine.frame();
  tapKey(Key::DownArrow);
  ASSERT_EQ(focused(), "Volume");
  auto& s = get<Slider>("/Canvas/Panel/Volume");
  // A tap along the slider's axis changes the value by 0.05 and keeps the focus: 0.5 goes to 0.55,
  // then two taps left bring it through 0.5 to 0.45.
  tapKey(Key::RightArrow);
  EXPECT_NEAR(s.value(), 0.55f, 1e-5);
  tapKey(Key::LeftArrow);
  tapKey(Key::LeftArrow);
  EXPECT_NEAR(s.value(), 0.45f, 1e-5);
  EXPECT_EQ(focused(), "Volume");
  // The slider is horizontal and has no use for Up, so that key moves the focus as it would from a
  // button.
  tapKey(Key::UpArrow);
  EXPECT_EQ(focused(), "Top");
}

TEST_F(FocusTest, TheStickMovesAndAHeldDirectionRepeatsAfterADelay) {
  // Five controls, though the test should end on the fourth: E is there so that one repeat too
  // many would show.
  load(panelScene({{"A", 800, 900}, {"B", 800, 750}, {"C", 800, 600}, {"D", 800, 450}, {"E", 800, 300}}));
  engine.frame();
  input->gamepadAxisEvent(GamepadAxis::LeftY, 0.9f);  // devices report down as positive
  engine.frame();
  EXPECT_EQ(focused(), "B");
  // Times count from the first move at 60 frames a second: 20 frames are 0.33 s, 26 are 0.43 s and
  // 34 are 0.57 s. Changing the delay or the repeat interval means choosing these counts again.
  engine.frames(20);  // 0.33 s: still inside the delay
  EXPECT_EQ(focused(), "B");
  engine.frames(6);  // past 0.4 s: one repeat
  EXPECT_EQ(focused(), "C");
  engine.frames(8);  // 0.13 s more: the next repeat
  EXPECT_EQ(focused(), "D");
  input->gamepadAxisEvent(GamepadAxis::LeftY, 0.2f);  // inside the dead band: let go
  // Half a second is longer than the first delay, so a stick still taken as held would have moved
  // on to E.
  engine.frames(30);
  EXPECT_EQ(focused(), "D");
}

TEST_F(FocusTest, FocusOnAControlScrolledOutOfSightScrollsItIntoView) {
  // Eight buttons 250 apart in a 1000-wide strip.
  std::string items;
  for (int i = 0; i < 8; ++i)
    items +=
        (i ? "," : "") + buttonJson({"L" + std::to_string(i), 20.0f + 250.0f * static_cast<float>(i), 20, 200, 160});
  // The strip shows 1000 units of a content 2020 wide, so at the start L0 to L3 are in view and
  // L4, from 1020 to 1220, is the first one wholly outside.
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Log","components":[{"type":"Recorder"}]},
      {"name":"Panel","components":[)" STRETCH R"(,{"type":"FocusPanel"}],"children":[
        {"name":"Strip","components":[)" +
       rect(400, 400, 1000, 200) + R"(,{"type":"Image"},{"type":"RectMask"},
          {"type":"ScrollRect","content":"#/Canvas/Panel/Strip/Content:RectTransform","vertical":false}],
         "children":[{"name":"Content","components":[)" +
       rect(0, 0, 2020, 200) + R"(],"children":[)" + items + "]}]}]}]}]");
  engine.frame();
  ASSERT_EQ(focused(), "L0");
  for (int i = 0; i < 5; ++i) tapKey(Key::RightArrow);
  EXPECT_EQ(focused(), "L5") << "controls beyond the view's edge can take the focus";
  engine.frame();
  const Rect view{400, 400, 1000, 200};
  // The result can be empty, so it is asserted before use. Its rectangle is in the same units as
  // view, which repeats the strip's own position and size.
  auto placed = UiLayout::placeNow(find("/Canvas/Panel/Strip/Content/L5"));
  ASSERT_TRUE(placed);
  const Rect r = placed->worldRect();
  EXPECT_GE(r.x, view.x);
  EXPECT_LE(r.x + r.width, view.x + view.width) << "the strip scrolled to show it";
  // L5 ends at 20 + 1250 + 200 = 1470 in the content, so at least 470 of the 1020 units of travel
  // are needed, about 0.46; the bound of 0.3 leaves room.
  EXPECT_GT(get<ScrollRect>("/Canvas/Panel/Strip").horizontalNormalizedPosition(), 0.3f);
}

TEST_F(FocusTest, TheMouseHidesTheFocusAndTheFirstKeyOnlyShowsItAgain) {
  load(panelScene({{"Top", 800, 700}, {"Low", 800, 300}}));
  engine.frame();
  EXPECT_TRUE(ui->focusVisible());
  // Counts the items drawn with the focus frame's sprite; each match adds one.
  auto frames = [&] {
    int n = 0;
    for (const UiDrawItem& item : ui->drawList()) n += item.sprite == "frame";
    return n;
  };
  EXPECT_EQ(frames(), 1) << "a frame is drawn around the focused control";

  // The point is the middle of Low, which spans 800 to 1000 by 300 to 380.
  input->mouseMoveEvent(px({900, 340}), {5, 5});  // over Low
  engine.frame();
  EXPECT_FALSE(ui->focusVisible());
  EXPECT_EQ(frames(), 0);
  EXPECT_EQ(focused(), "Low") << "the control under the mouse takes the hidden focus";
  input->injectKey(Key::Return, KeyAction::Tap);
  engine.frame();
  EXPECT_TRUE(calls().empty()) << "confirm on a hidden focus only shows it";
  EXPECT_TRUE(ui->focusVisible());
  // The focus is visible again, so this key acts as usual, and it starts from Low, where the mouse
  // left the focus.
  tapKey(Key::UpArrow);
  EXPECT_EQ(focused(), "Top");
}

TEST_F(FocusTest, HoverEnterAndExitReachEventTriggersAndTintTheControl) {
  const char* trigger = R"(,{"type":"EventTrigger","triggers":[
      {"eventID":"PointerEnter","callback":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":"enter"}]},
      {"eventID":"PointerExit","callback":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":"exit"}]}]})";
  // The trigger goes in as an extra component beside the Button, so one object has both the hover
  // events and the highlight.
  load(panelScene({{"Play", 800, 700, 200, 80, trigger, R"(,"highlightedColor":[0,1,0,1])"}}));
  engine.frame();
  // The middle of Play; the three frames that follow would log enter more than once if it were
  // sent per frame instead of per change.
  mouseTo({900, 740});
  engine.frames(3);
  EXPECT_EQ(calls(), std::vector<std::string>{"Named enter"}) << "once, while it stays over";
  EXPECT_EQ(ui->hovered(), &find("/Canvas/Panel/Play"));
  bool tinted = false;
  for (const UiDrawItem& item : ui->drawList()) tinted = tinted || item.color == Color{0, 1, 0, 1};
  EXPECT_TRUE(tinted);
  mouseTo({100, 100});
  engine.frame();
  EXPECT_EQ(calls(), (std::vector<std::string>{"Named enter", "Named exit"}));

  // Coming back logs a second enter, so the exit read below can only come from hiding the control,
  // as the mouse does not move again.
  mouseTo({900, 740});
  engine.frame();
  find("/Canvas/Panel/Play").setActive(false);
  engine.frame();
  EXPECT_EQ(calls().back(), "Named exit") << "a control hidden under the mouse is left";
  EXPECT_EQ(ui->hovered(), nullptr);
}

}  // namespace
}  // namespace prowl::uitest
