// Widgets in scenes: slider values and callbacks, buttons and interactability, hit testing and draw
// order, drags and scroll views, toggles, layout kept in the Transform, and refused widget data.
#include <cmath>

#include "engine/core/DataError.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace prowl::uitest {
namespace {

using WidgetTest = UiFixture;

// One slider serves all the rows, so a row must not depend on what the previous one left behind.
TEST_F(WidgetTest, SliderClampsToItsRangeAndSnapsToWholeNumbers) {
  struct Case {
    float min, max;
    bool whole;
    float set, expected;
  };
  // Rounding and clamping both apply: 100.4 ends at 100, and 0.6 in the range 0.5 to 2.5 becomes
  // 1. In the NAN row the expected 0 is both the value set beforehand and the minimum.
  const Case cases[] = {
      {0, 100, false, 45.5f, 45.5f}, {0, 100, false, 130, 100}, {0, 100, false, -4, 0},
      {0, 100, true, 45.4f, 45},     {0, 100, true, 45.6f, 46}, {0, 100, true, 44.5f, 44},  // halves to even
      {0, 100, true, 100.4f, 100},   {5, 1, false, 0, 1},       {5, 1, false, 9, 5},        // bounds either way
      {0.5f, 2.5f, true, 0.6f, 1},   {0, 1, false, NAN, 0},
  };
  auto& o = engine.world().createObject("S");
  auto* s = o.addComponent<Slider>();
  for (const Case& c : cases) {
    // The bounds go in before the value, because the value is clamped to the range in force when
    // it is set.
    s->setMinValue(c.min);
    s->setMaxValue(c.max);
    s->setWholeNumbers(c.whole);
    s->setValueWithoutNotify(0);
    s->setValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expected) << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set;
  }
}

// The three bindings cover the ways an operation gets its argument: "dynamic" passes the raised
// value, "arg" passes a constant, and Clicked takes none. They run in the order of the list.
TEST_F(WidgetTest, SliderRunsItsValueListOnChangesWithFixedOrDynamicArguments) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Volume","components":[{"type":"Slider","minValue":0,"maxValue":10,"value":3,
      "onValueChanged":[{"target":"#/Canvas/Log:Recorder","op":"Value","dynamic":true},
                        {"target":"#/Canvas/Log:Recorder","op":"Value","arg":7},
                        {"target":"#/Canvas/Log:Recorder","op":"Clicked"}]}]}]}])");
  auto& s = get<Slider>("/Canvas/Volume");
  EXPECT_FLOAT_EQ(s.value(), 3);
  s.setValue(12);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Value 10", "Value 7", "Clicked"}))
      << "the raised value is the clamped one";
  calls().clear();
  s.setValue(11);  // clamps to the value it already has
  s.setValueWithoutNotify(2);
  EXPECT_TRUE(calls().empty());
  // The value is 2 here from the silent set, so a maximum of 1 pulls it down to 1 and the list
  // runs.
  s.setMaxValue(1);  // shrinking the range moves the value, which is a change
  // Only the first entry is compared, since the two fixed bindings add theirs after it.
  EXPECT_EQ(calls().front(), "Value 1");
}

// The listener is already bound when 250 is cut to 100 during loading, yet the log must stay
// empty: initial data is not a change.
TEST_F(WidgetTest, SliderValueFromDataStartsClampedWithoutACallback) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Bar","components":[{"type":"Slider","minValue":0,"maxValue":100,"wholeNumbers":true,"value":250,
      "onValueChanged":[{"target":"#/Canvas/Log:Recorder","op":"Value","dynamic":true}]}]}]}])");
  EXPECT_FLOAT_EQ(get<Slider>("/Canvas/Bar").value(), 100);
  EXPECT_TRUE(calls().empty());
}

// RECT_UNDER and RECT_OVER are placeholders, so this text is not valid JSON until twoButtons() has
// filled them in. The caption is stretched over the whole of Over and is drawn after it, which
// makes it a candidate for stealing the pointer.
const char* kTwoButtons = R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Under","components":[RECT_UNDER,{"type":"Image"},{"type":"Button",
      "onClick":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":"under"}]}]},
    {"name":"Over","components":[RECT_OVER,{"type":"Image"},{"type":"Button",
      "onClick":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":"over"}]}],
      "children":[{"name":"Caption","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                                                  {"type":"Text","text":"Over"}]}]}]}])";

// Under covers x 100 to 300 and y 100 to 200, Over covers x 150 to 350 and y 120 to 220. They
// share x 150 to 300 and y 120 to 200, and the taps in the tests below rely on these numbers. The
// lengths 10 and 9 are those of the placeholder names and must change with them.
std::string twoButtons() {
  std::string s = kTwoButtons;
  s.replace(s.find("RECT_UNDER"), 10, rect(100, 100, 200, 100));
  s.replace(s.find("RECT_OVER"), 9, rect(150, 120, 200, 100));
  return s;
}

TEST_F(WidgetTest, ThePointerHitsTheTopMostWidgetAndCaptionsDoNotStealIt) {
  load(twoButtons());
  tap({200, 150});  // both cover it; the later sibling is drawn on top
  tap({120, 110});  // only the first
  tap({320, 200});  // only the second, on its caption
  tap({600, 600});  // nothing
  EXPECT_EQ(calls(), (std::vector<std::string>{"Named over", "Named under", "Named over"}));
}

TEST_F(WidgetTest, HiddenOrNonBlockingWidgetsLetThePointerThrough) {
  load(twoButtons());
  find("/Canvas/Over").setActive(false);
  tap({200, 150});
  // Active again, so that the second tap depends on blocksRaycasts alone.
  find("/Canvas/Over").setActive(true);
  find("/Canvas/Over").addComponent<CanvasGroup>()->blocksRaycasts = false;
  tap({200, 150});
  EXPECT_EQ(calls(), (std::vector<std::string>{"Named under", "Named under"}));
}

// Both buttons fill the same square and Top is loaded first, so load order alone would put Bottom
// above it.
TEST_F(WidgetTest, CanvasesStackBySortingOrderNotByLoadOrder) {
  load(R"([{"name":"Top","components":[{"type":"Canvas","sortingOrder":5}],"children":[
             {"name":"Log","components":[{"type":"Recorder"}]},
             {"name":"B","components":[)" +
       rect(0, 0, 300, 300) + R"(,{"type":"Image"},{"type":"Button",
               "onClick":[{"target":"#/Top/Log:Recorder","op":"Named","arg":"top"}]}]}]},
           {"name":"Bottom","components":[{"type":"Canvas","sortingOrder":1}],"children":[
             {"name":"B","components":[)" +
       rect(0, 0, 300, 300) + R"(,{"type":"Image"},{"type":"Button",
               "onClick":[{"target":"#/Top/Log:Recorder","op":"Named","arg":"bottom"}]}]}]}])");
  // hitTest is asked directly, without a frame from this test, so the rectangles are laid out
  // first.
  ui->layout();
  EXPECT_EQ(ui->hitTest({10, 10}), &find("/Top/B"));
  // Now 0 against 1: the changed order must count at the next tap, without loading again.
  get<Canvas>("/Top").sortingOrder = 0;
  tap({10, 10});
  EXPECT_EQ(calls("/Top/Log"), (std::vector<std::string>{"Named bottom"}));
}

TEST_F(WidgetTest, ANonInteractableButtonIgnoresPressesAndStillCoversWhatIsBelow) {
  load(twoButtons());
  auto& over = get<Button>("/Canvas/Over");
  over.interactable = false;
  tap({200, 150});
  EXPECT_TRUE(calls().empty()) << "neither the dimmed button nor the one it covers";

  // click() answers with the reason when it refuses and with an empty optional when the click went
  // through, so a false result further down means success.
  auto refused = ui->click(find("/Canvas/Over"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(*refused, "/Canvas/Over is not interactable");

  // Dimmed: its image is drawn with the disabled tint.
  const Image& img = get<Image>("/Canvas/Over");
  bool seen = false;
  // Over's image is picked out by its left edge at 150; Under's starts at 100 and the caption is
  // not an image. At this window size x is the same in canvas units and in pixels.
  for (const auto& item : ui->drawList())
    if (item.kind == UiDrawKind::Image && item.rect.x == 150) {
      seen = true;
      // The tint multiplies the image's own colour channel by channel and does not replace it.
      EXPECT_FLOAT_EQ(item.color.a, img.color.a * over.disabledColor.a);
      EXPECT_FLOAT_EQ(item.color.r, img.color.r * over.disabledColor.r);
    }
  EXPECT_TRUE(seen);

  over.interactable = true;
  EXPECT_FALSE(ui->click(find("/Canvas/Over")));
  EXPECT_EQ(calls(), (std::vector<std::string>{"Named over"}));
}

TEST_F(WidgetTest, AutomationClickNamesWhyItIsRefused) {
  load(twoButtons());
  // The group sits on the canvas, above the button, so the refusal has to come from looking up the
  // tree.
  find("/Canvas").addComponent<CanvasGroup>()->interactable = false;
  auto groupRefusal = ui->click(find("/Canvas/Under"));
  ASSERT_TRUE(groupRefusal);
  EXPECT_NE(groupRefusal->find("CanvasGroup"), std::string::npos) << *groupRefusal;
  // The group still forbids interaction here, so this also fixes the order of the reasons: being
  // inactive is reported first.
  find("/Canvas/Under").setActive(false);
  EXPECT_EQ(ui->click(find("/Canvas/Under")), std::optional<std::string>("/Canvas/Under is inactive"));
  EXPECT_EQ(ui->click(find("/Canvas/Log")), std::optional<std::string>("/Canvas/Log has no Button"));
  tap({120, 110});
  EXPECT_TRUE(calls().empty());
}

// Three ways to miss a click: released elsewhere, pressed elsewhere, and a button switched off and
// on again between press and release.
TEST_F(WidgetTest, AClickNeedsTheReleaseOverThePressedButton) {
  load(twoButtons());
  press({120, 110});
  release({800, 800});
  press({800, 800});
  release({120, 110});
  EXPECT_TRUE(calls().empty());
  press({120, 110});
  find("/Canvas/Under").setActive(false);
  find("/Canvas/Under").setActive(true);
  release({120, 110});
  EXPECT_TRUE(calls().empty()) << "switched off while pressed: the press is forgotten";
}

TEST_F(WidgetTest, TouchesClickLikeTheMouse) {
  load(twoButtons());
  // Down and Up both arrive before a frame has run, so the input must keep both and not just the
  // final state. Two frames are run to let the press and the release both be handled.
  input->touchEvent(3, TouchAction::Down, px({120, 110}));
  input->touchEvent(3, TouchAction::Up, px({120, 110}));  // a tap within one frame
  engine.frames(2);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Named under"}));
}

TEST_F(WidgetTest, ACancelledTouchDoesNotClick) {
  load(twoButtons());
  input->touchEvent(4, TouchAction::Down, px({120, 110}));
  engine.frame();
  // Cancel ends the touch at the very point where an Up would have clicked. The next touch has
  // another id and must not find the button still held.
  input->touchEvent(4, TouchAction::Cancel, px({120, 110}));
  engine.frames(2);
  EXPECT_TRUE(calls().empty());
  input->touchEvent(5, TouchAction::Down, px({120, 110}));  // the next touch clicks as usual
  engine.frame();
  input->touchEvent(5, TouchAction::Up, px({120, 110}));
  engine.frames(2);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Named under"}));
}

// setSlider() takes a position along the slider and, like click(), returns a reason on refusal.
// NAN, a slider that is not interactable and an object without a slider are refused and leave no
// entry in the log.
TEST_F(WidgetTest, AutomationSetsASliderAsIfDragged) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Volume","components":[)" +
       rect(100, 100, 400, 40) + R"(,{"type":"Image"},{"type":"Slider",
      "onValueChanged":[{"target":"#/Canvas/Log:Recorder","op":"Value","dynamic":true}]}]}]}])");
  EXPECT_FALSE(ui->setSlider(find("/Canvas/Volume"), 0.25f));
  EXPECT_TRUE(ui->setSlider(find("/Canvas/Volume"), NAN));
  get<Slider>("/Canvas/Volume").interactable = false;
  EXPECT_TRUE(ui->setSlider(find("/Canvas/Volume"), 0.5f));
  EXPECT_TRUE(ui->setSlider(find("/Canvas/Log"), 0.5f));
  get<Slider>("/Canvas/Volume").interactable = true;

  // Pressing and dragging along it sets the value under the pointer.
  press({300, 120});
  mouseTo({400, 120});
  engine.frame();
  release({400, 120});
  EXPECT_EQ(calls(), (std::vector<std::string>{"Value 0.25", "Value 0.5", "Value 0.75"}));
}

// The object is destroyed inside its own callback, while the pointer event is still being handed
// out. Whatever would follow on that object, here the EventTrigger listeners, must not be reached.
TEST_F(WidgetTest, AWidgetDestroyedAtOnceByItsOwnCallbackEndsThePointerHandling) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Close","components":[)" +
       rect(100, 100, 200, 100) + R"(,{"type":"Image"},{"type":"Button"},{"type":"EventTrigger"}]},
    {"name":"Knob","components":[)" +
       rect(100, 400, 400, 40) + R"(,{"type":"Image"},{"type":"Slider"},{"type":"EventTrigger"}]}]}])");
  std::vector<std::string> seen;
  // Both widgets listen for the press and the click, so an event delivered after the destruction
  // would add a path to the list.
  for (const char* path : {"/Canvas/Close", "/Canvas/Knob"})
    for (auto type : {EventTriggerType::PointerDown, EventTriggerType::PointerClick})
      get<EventTrigger>(path).addListener(type, [&seen, path](const PointerEventData&) { seen.push_back(path); });
  GameObject& close = find("/Canvas/Close");
  // onClick runs before the trigger's PointerClick, which is why Close reports its press but no
  // click.
  get<Button>("/Canvas/Close").onClick.addListener([&] { engine.world().destroyImmediate(close); });
  GameObject& knob = find("/Canvas/Knob");
  // The press at 300 already changes the value and destroys the knob before its PointerDown is
  // reported. The captured reference is dead from then on, so the move and the release must not
  // raise another change.
  get<Slider>("/Canvas/Knob").onValueChanged.addListener([&](float) { engine.world().destroyImmediate(knob); });

  tap({150, 150});
  EXPECT_EQ(engine.world().find("/Canvas/Close"), nullptr);
  press({300, 420});
  mouseTo({400, 420});
  engine.frame();
  release({400, 420});
  EXPECT_EQ(engine.world().find("/Canvas/Knob"), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"/Canvas/Close"})) << "only the press before the click destroyed it";
}

TEST_F(WidgetTest, SliderFillFollowsTheValue) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Bar","components":[)" +
       rect(0, 0, 400, 40) + R"(,{"type":"Slider","value":0.25,"fillRect":"#/Canvas/Bar/Fill"}],
     "children":[{"name":"Fill","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                                              {"type":"Image"}]}]}]}])");
  engine.frame();
  // A quarter of the bar's 400 units gives a fill 100 wide. The slider sets the fill's extent
  // through the layout, although the data stretches it over the whole bar.
  EXPECT_EQ(get<RectTransform>("/Canvas/Bar/Fill").worldRect(), (Rect{0, 0, 100, 40}));
  get<Slider>("/Canvas/Bar").setValue(1);
  // No frame runs between the set and this read, so the draw list must already show the new width.
  // The bar's top edge is at 40 in canvas units, which is 1080 - 40 = 1040 in the window.
  EXPECT_EQ(ui->drawList().back().rect, (Rect{0, 1040, 400, 40})) << "window pixels, y down";
}

// The strip is 1200 wide in a view of 400, which leaves 800 units to scroll; the normalized
// position is the distance scrolled divided by 800.
TEST_F(WidgetTest, ADragOnAScrollViewScrollsAndCancelsTheClickOfTheButtonInIt) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Scroll","components":[)" +
       rect(0, 0, 400, 200) +
       R"(,{"type":"Image"},{"type":"ScrollRect","vertical":false,"content":"#/Canvas/Scroll/Strip"}],
     "children":[{"name":"Strip","components":[)" +
       rect(0, 0, 1200, 200) + R"(],
       "children":[{"name":"Level1","components":[)" +
       rect(10, 10, 100, 100) + R"(,{"type":"Image"},{"type":"Button",
         "onClick":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":"level1"}]}]}]}]}]}])");
  auto& scroll = get<ScrollRect>("/Canvas/Scroll");
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0);
  press({50, 50});
  // Ten steps of 5 units. The first is too short to count as a drag and moves nothing; the other
  // nine scroll 9 x 5 = 45 units.
  for (int x = 45; x >= 0; x -= 5) {  // leftward: content moves left, view goes right
    mouseTo({static_cast<float>(x), 50});
    engine.frame();
  }
  // By now the button has moved from x 10..110 to x -35..65, so the release is still over it. The
  // drag is what cancels the click, not a miss.
  release({0, 50});
  EXPECT_TRUE(calls().empty());
  // The first 10 units only decide that this is a drag; the content follows the pointer from there.
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 45.0f / 800, 1e-5f);

  // At 1 the strip's right end meets the view's: 400 - 1200 = -800.
  scroll.setHorizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(get<RectTransform>("/Canvas/Scroll/Strip").worldRect().x, -800);
  // Back at the start, so that the button lies under the tap at 50, 50 again.
  scroll.setHorizontalNormalizedPosition(0);
  tap({50, 50});
  EXPECT_EQ(calls(), (std::vector<std::string>{"Named level1"})) << "a press that does not move still clicks";
}

TEST_F(WidgetTest, EventTriggerReportsDragsAndTheirEnd) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Pad","components":[)" +
       rect(0, 0, 1920, 1080) + R"(,{"type":"Image"},{"type":"EventTrigger","triggers":[
      {"eventID":"Drag","callback":[{"target":"#/Canvas/Log:Recorder","op":"Dragged"}]},
      {"eventID":"EndDrag","callback":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":"end"}]}]}]}]}])");
  std::vector<glm::vec2> seen;
  // Listens in code next to the binding from data; both must hear the same single Drag.
  get<EventTrigger>("/Canvas/Pad").addListener(EventTriggerType::Drag, [&](const PointerEventData& e) {
    seen.push_back(e.delta);
  });
  press({500, 500});
  mouseTo({504, 500});  // under the drag threshold
  engine.frame();
  // The delta is counted from the previous frame's position, 530 - 504 = 26, and not from the
  // press, which would give 30. The release at the same point ends the drag without reporting
  // another one.
  mouseTo({530, 500});
  engine.frame();
  release({530, 500});
  EXPECT_EQ(calls(), (std::vector<std::string>{"Dragged", "Named end"}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], glm::vec2(26, 0));
}

TEST_F(WidgetTest, ToggleFlipsOnClickAndHidesItsCheckMarkWhenOff) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Ads","components":[)" +
       rect(0, 0, 100, 100) + R"(,{"type":"Image"},{"type":"Toggle","graphic":"#/Canvas/Ads/Mark:Image",
      "onValueChanged":[{"target":"#/Canvas/Log:Recorder","op":"Flag","dynamic":true}]}],
     "children":[{"name":"Mark","components":[)" +
       rect(25, 25, 50, 50) + R"(,{"type":"Image","color":"#00ff00"}]}]}]}])");
  // Counts the images that would be drawn, which shows whether the check mark is visible.
  auto images = [&] {
    int n = 0;
    for (const auto& i : ui->drawList()) n += i.kind == UiDrawKind::Image;
    return n;
  };
  // The data does not set isOn, so a toggle starts switched on, with the background and the mark
  // both drawn.
  EXPECT_EQ(images(), 2);
  // This point lies on the mark, a child with its own image, and the toggle above it in the tree
  // still receives the click.
  tap({50, 50});
  EXPECT_FALSE(get<Toggle>("/Canvas/Ads").isOn);
  EXPECT_EQ(images(), 1);
  // An automation click flips it back and raises the same callback as a tap.
  EXPECT_FALSE(ui->click(find("/Canvas/Ads")));
  EXPECT_EQ(calls(), (std::vector<std::string>{"Flag off", "Flag on"}));
}

TEST_F(WidgetTest, CanvasGroupOpacityMultipliesDownTheTree) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform"},{"type":"CanvasGroup","alpha":0.5}],
     "children":[{"name":"Inner","components":[{"type":"RectTransform"},{"type":"CanvasGroup","alpha":0.5},
                                               {"type":"Image","color":[1,1,1,0.8]}]}]}]}])");
  ASSERT_EQ(ui->drawList().size(), 1u);
  // Both groups and the image's own alpha multiply: 0.5 x 0.5 x 0.8 = 0.2.
  EXPECT_FLOAT_EQ(ui->drawList()[0].color.a, 0.2f);
  get<CanvasGroup>("/Canvas/Panel").alpha = 0;
  // At zero opacity the image is left out of the list altogether, not drawn transparent.
  EXPECT_TRUE(ui->drawList().empty());
}

TEST_F(WidgetTest, TheTransformFollowsTheLayoutAndMovesOfTheTransformAreKept) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],
                                   "anchoredPosition":[-20,-20],"sizeDelta":[400,300]}],
     "children":[{"name":"Coin","components":[{"type":"RectTransform","sizeDelta":[40,40]},{"type":"Image"}]}]}]}])");
  // The frame runs the layout, which writes the resulting positions into the Transforms read
  // below.
  engine.frame();
  Transform& coin = find("/Canvas/Panel/Coin").transform();
  EXPECT_EQ(find("/Canvas/Panel").transform().position(), glm::vec3(1900, 1060, 0)) << "the pivot, in reference units";
  // The panel covers x 1500 to 1900 and y 760 to 1060. The coin names no anchors or pivot and is
  // centred in it, at 1700, 910.
  EXPECT_EQ(coin.position(), glm::vec3(1700, 910, 0));
  coin.setPosition({100, 100, 0});  // as a move tween does
  // The layout must take the moved Transform as input here; writing its own result over it would
  // undo the tween.
  engine.frame();
  EXPECT_EQ(get<RectTransform>("/Canvas/Panel/Coin").worldRect(), (Rect{80, 80, 40, 40}));
  // The move is kept as an offset from the anchor point: 100 - 1700 = -1600 and 100 - 910 = -810.
  EXPECT_EQ(get<RectTransform>("/Canvas/Panel/Coin").anchoredPosition, glm::vec2(-1600, -810));
}

TEST_F(WidgetTest, BadWidgetDataIsRefusedNamingTheFieldAndWhatWasExpected) {
  struct Case {
    const char* component;
    const char* expected;
  };
  // The second column is a part of the message, which has to list the accepted values, name the
  // unknown field or operation, or state the expected shape.
  const Case cases[] = {
      {R"({"type":"Slider","direction":"Sideways"})", "one of LeftToRight, RightToLeft, BottomToTop, TopToBottom"},
      {R"({"type":"Image","fillMethod":2})", "one of Horizontal, Vertical, Radial360"},
      {R"({"type":"Text","alignment":"Centre"})", "one of UpperLeft"},
      {R"({"type":"Slider","maxValu":3})", "maxValu is not one"},
      {R"({"type":"RectTransform","sizeDelta":[1]})", "a list of 2 numbers"},
      {R"({"type":"Button","onClick":[{"target":"#/Canvas/Log:Recorder","op":"Missing"}]})", "Missing is not one"},
      {R"({"type":"EventTrigger","triggers":[{"eventID":"Hover"}]})", "one of PointerDown"},
  };
  for (const Case& c : cases) {
    // Log is in the scene so that the Button row fails on its operation and not on a target that
    // cannot be found.
    std::string scene = R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Log","components":[{"type":"Recorder"}]},{"name":"W","components":[)" +
                        std::string(c.component) + "]}]}]";
    // Only DataError is caught, so an exception of another type fails the test too.
    try {
      load(scene);
      ADD_FAILURE() << "accepted " << c.component;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("/components/"), std::string::npos) << "names the place: " << e.what();
    }
  }
}

}  // namespace
}  // namespace prowl::uitest
