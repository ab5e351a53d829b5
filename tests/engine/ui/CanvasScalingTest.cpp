// The canvas on windows of every shape: a stretched panel covers the window, corner-anchored
// widgets sit in their corners at the scaled size, and a click in a corner of the window presses
// the widget drawn there.
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace prowl::uitest {
namespace {

// Anchors and pivot share one point, so the anchored position is the gap between a corner of the
// canvas and the same corner of the widget. Offsets must therefore point inward: with y up, the
// top-left widget takes (20, -20) and the bottom-right one (-20, 20).
std::string corner(const char* name, float ax, float ay, float dx, float dy) {
  const std::string a = "[" + std::to_string(ax) + "," + std::to_string(ay) + "]";
  return std::string(R"({"name":")") + name + R"(","components":[{"type":"RectTransform","anchorMin":)" + a +
         R"(,"anchorMax":)" + a + R"(,"pivot":)" + a + R"(,"anchoredPosition":[)" + std::to_string(dx) + "," +
         std::to_string(dy) + R"(],"sizeDelta":[200,100]},{"type":"Image"},)" +
         R"({"type":"Button","onClick":[{"target":"#/Canvas/Log:Recorder","op":"Named","arg":")" + name + R"("}]}]})";
}

class CanvasScaling : public UiFixture {
 protected:
  void SetUp() override {
    // Dim comes before the corner widgets, so they are drawn over it, and its raycastTarget is
    // off, so it cannot take clicks itself.
    load(std::string(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Log","components":[{"type":"Recorder"}]},
      {"name":"Dim","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                                  {"type":"Image","color":[0,0,0,0.5],"raycastTarget":false}]},)") +
         corner("TopLeft", 0, 1, 20, -20) + "," + corner("TopRight", 1, 1, -20, -20) + "," +
         corner("BottomLeft", 0, 0, 20, 20) + "," + corner("BottomRight", 1, 0, -20, 20) + "]}]");
  }
  // World rectangles are in canvas units with y up; the result is in window pixels with y counted
  // down from the top edge.
  Rect windowRect(const char* path) {
    return input->frame().toWindowRect(find(path).getComponent<RectTransform>()->worldRect());
  }
  // Press and release each get their own frame at the same point, so the widget step sees the two
  // halves of a click apart.
  void clickWindowPixel(glm::vec2 p) {
    input->mouseMoveEvent(p, {0, 0});
    input->mouseButtonEvent(0, true);
    engine.frame();
    input->mouseButtonEvent(0, false);
    engine.frame();
  }
};

TEST_F(CanvasScaling, PanelsCoverTheWindowAndCornersStayInTheirCorners) {
  const glm::vec2 windows[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {800, 600}, {1080, 2400}};
  for (const glm::vec2 w : windows) {
    SCOPED_TRACE(std::to_string(int(w.x)) + "x" + std::to_string(int(w.y)));
    input->setWindowSize(w);
    engine.frame();
    const float k = input->frame().scale();
    // The scale is the geometric mean of the two axis ratios to 1920x1080: for 1080x2400,
    // sqrt(0.5625 * 2.2222) = 1.118.
    EXPECT_NEAR(k, std::sqrt(w.x / 1920 * w.y / 1080), 1e-5f);

    const Rect dim = windowRect("/Canvas/Dim");
    EXPECT_NEAR(dim.x, 0, 0.01f);
    EXPECT_NEAR(dim.y, 0, 0.01f);
    EXPECT_NEAR(dim.width, w.x, 0.05f);
    EXPECT_NEAR(dim.height, w.y, 0.05f);

    // At 1280x720 the scale is 0.6667, so the gap is 13.33, the width 133.33, and the right-hand
    // widgets start at 1280 - 13.33 - 133.33 = 1133.33.
    const float gap = 20 * k, width = 200 * k, height = 100 * k;
    struct Expect {
      const char* path;
      glm::vec2 topLeft;
    };
    const Expect corners[] = {
        {"/Canvas/TopLeft", {gap, gap}},
        {"/Canvas/TopRight", {w.x - gap - width, gap}},
        {"/Canvas/BottomLeft", {gap, w.y - gap - height}},
        {"/Canvas/BottomRight", {w.x - gap - width, w.y - gap - height}},
    };
    for (const Expect& e : corners) {
      const Rect r = windowRect(e.path);
      EXPECT_NEAR(r.x, e.topLeft.x, 0.05f) << e.path;
      EXPECT_NEAR(r.y, e.topLeft.y, 0.05f) << e.path;
      EXPECT_NEAR(r.width, width, 0.05f) << e.path;
      EXPECT_NEAR(r.height, height, 0.05f) << e.path;
    }

    // Hit testing uses the same frame: a click just inside each corner widget presses it.
    calls().clear();
    // Four pixels in from the corner lands inside even the smallest case, 800x600, where a widget
    // is about 96 by 48 pixels.
    clickWindowPixel({gap + 4, gap + 4});
    clickWindowPixel({w.x - gap - 4, gap + 4});
    clickWindowPixel({gap + 4, w.y - gap - 4});
    clickWindowPixel({w.x - gap - 4, w.y - gap - 4});
    clickWindowPixel(w * 0.5f);  // the dim panel takes no presses
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"Named TopLeft", "Named TopRight", "Named BottomLeft", "Named BottomRight"}));
  }
}

}  // namespace
}  // namespace prowl::uitest
