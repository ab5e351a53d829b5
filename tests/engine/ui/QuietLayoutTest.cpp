// The widget step lays out only when something changed: a quiet screen is not laid out again, and
// every kind of change still shows in the very frame it was made.
#include <functional>

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace prowl::uitest {
namespace {

// A box at (100..300, 100..300), a hidden box, a stamina-like bar and a label that changes.
constexpr const char* kScreen = R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
  {"name":"Box","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],
    "anchoredPosition":[100,100],"sizeDelta":[200,200]},{"type":"Image"}]},
  {"name":"Hidden","active":false,"components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
    "pivot":[0,0],"anchoredPosition":[1000,100],"sizeDelta":[200,200]},{"type":"Image"}]},
  {"name":"Bare","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],
    "anchoredPosition":[1400,100],"sizeDelta":[200,200]}]},
  {"name":"Bar","components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[0,1],"pivot":[0,1],
    "anchoredPosition":[40,-40],"sizeDelta":[500,40]},
    {"type":"Slider","minValue":0,"maxValue":100,"value":100,"interactable":false,"fillRect":"#/Canvas/Bar/Fill"}],
   "children":[{"name":"Fill","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],
     "pivot":[0,0.5],"sizeDelta":[0,0]},{"type":"Image","raycastTarget":false}]}]},
  {"name":"Label","components":[{"type":"RectTransform"},{"type":"Text","text":"100"}]}
]}])";

class QuietLayout : public UiFixture {
 protected:
  // The first layout happens here, so each test starts from a screen that is already settled.
  void SetUp() override {
    load(kScreen);
    engine.frame();
  }
  // Gives an empty name when nothing is hit, so a case can expect a miss with the same comparison
  // as a hit.
  std::string hit(glm::vec2 p) {
    GameObject* o = ui->hitTest(p);
    return o ? o->name() : "";
  }
  // The fill is known by its shape: it is as tall as the bar, 40, and starts 40 below the top
  // edge, while the boxes are 200 tall. A result of -1 means no such item was drawn.
  float fillWidth() {
    // The fill's rectangle as the last layout placed it, seen through the draw list's item.
    for (const UiDrawItem& item : ui->drawList())
      if (item.kind == UiDrawKind::Image && item.rect.height > 39 && item.rect.height < 41 && item.rect.y < 100)
        return item.rect.width;
    return -1;
  }
};

TEST_F(QuietLayout, AQuietScreenIsNotLaidOutAgainEvenAsItsTextChanges) {
  EXPECT_FALSE(ui->layoutIsStale());
  // The label's rectangle does not depend on its text, so a new string needs drawing but no new
  // layout.
  get<Text>("/Canvas/Label").text = "99";
  engine.frame();
  EXPECT_FALSE(ui->layoutIsStale());
}

TEST_F(QuietLayout, EveryKindOfChangeShowsInTheFrameItIsMade) {
  struct Change {
    const char* what;
    std::function<void()> make;
    glm::vec2 at;
    const char* expectHit;
  };
  // The changes add up on one screen, so their order matters: Hidden is shown before its image is
  // switched off, and Bare gets an image before the group that lets pointers through it.
  const Change changes[] = {
      {"a rectangle moved by its fields",
       [&] {
         // Box now spans 500 to 700 by 100 to 300, so the point at (600, 200) was outside its old
         // place.
         get<RectTransform>("/Canvas/Box").anchoredPosition = {500, 100};
       },
       {600, 200},
       "Box"},
      {"a widget moved through its transform",
       [&] {
         // Local positions count from the canvas centre: (960 - 500, 540 - 300) puts the
         // lower-left corner at (460, 240). The point (520, 320) is above the top edge of the old
         // place, so a stale layout would miss it.
         find("/Canvas/Box").transform().setLocalPosition({-500, -300, 0});
       },
       {520, 320},
       "Box"},
      {"an object shown", [&] { find("/Canvas/Hidden").setActive(true); }, {1100, 200}, "Hidden"},
      {"an image switched off", [&] { get<Image>("/Canvas/Hidden").setEnabled(false); }, {1100, 200}, ""},
      {"a component added", [&] { find("/Canvas/Bare").addComponent<Image>(); }, {1500, 200}, "Bare"},
      {"a group that lets pointers through",
       [&] { find("/Canvas/Bare").addComponent<CanvasGroup>()->blocksRaycasts = false; },
       {1500, 200},
       ""},
      {"the window resized",
       [&] {
         // The point already missed in the case before, so here the weight is on the staleness
         // check.
         input->setWindowSize({960, 540});
       },
       {1500, 200},
       ""},
  };
  for (const Change& c : changes) {
    c.make();
    engine.frame();
    EXPECT_EQ(hit(c.at), c.expectHit) << c.what;
    // Each change gets a single frame: the hit shows that it was applied in time, and this shows
    // that the layout did not stay marked as changed.
    EXPECT_FALSE(ui->layoutIsStale()) << c.what << ": laid out once, then quiet";
  }

  // A slider's value moves its fill, which the bar's layout places.
  input->setWindowSize({1920, 1080});
  engine.frame();
  // Measured at the full value, 100 of 100, so the check below compares against the real width
  // instead of a fixed number; half the value should give half of it, 250 for a bar 500 wide.
  const float full = fillWidth();
  get<Slider>("/Canvas/Bar").setValue(50);
  engine.frame();
  EXPECT_NEAR(fillWidth(), full / 2, 0.5f);
}

}  // namespace
}  // namespace prowl::uitest
