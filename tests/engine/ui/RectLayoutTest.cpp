// Anchored rectangles in the reference frame and their mapping onto windows of other shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/input/ReferenceFrame.h"
#include "engine/ui/RectLayout.h"

namespace prowl {
namespace {

// Checks the layout arithmetic on plain values, without an engine. Anchored rectangles are placed
// in a 1920 x 1080 parent, then in a panel placed the same way, and compared exactly. Hit testing
// and intersection are probed at their edges. ReferenceFrame is checked through its scale and by
// mapping points and rectangles between canvas units and window pixels, within small tolerances.
// Canvas y runs up and window y runs down, so the canvas origin maps to the window's bottom-left
// corner.
const Rect kScreen{0, 0, 1920, 1080};

TEST(RectLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  struct Case {
    const char* what;
    RectAnchors anchors;
    Rect expected;
  };
  // Size is the anchor span times the parent's size plus the size delta, and the pivot then lands
  // on the anchor point plus the offset. With margins of -40 the width is 1920 - 40 = 1880 and x
  // is 960 - 1880 / 2 = 20. A negative size becomes 0 at the pivot, hence x = 960 in the last row.
  const Case cases[] = {
      {"centred, fixed size", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {860, 490, 200, 100}},
      {"bottom-left corner, pivot at its corner", {{0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}}, {20, 30, 100, 50}},
      {"top-right corner, pivot at its corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {300, 80}}, {1610, 990, 300, 80}},
      {"stretched over the parent", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, kScreen},
      {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {20, 10, 1880, 1060}},
      {"top strip, full width", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}}, {0, 960, 1920, 120}},
      {"margins larger than the parent collapse",
       {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-4000, 0}},
       {960, 0, 0, 1080}},
  };
  for (const Case& c : cases) {
    Rect r = RectLayout::place(c.anchors, kScreen);
    EXPECT_EQ(r, c.expected) << c.what << ": got " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
}

TEST(RectLayoutTest, ChildrenAreRelativeToTheirParent) {
  Rect panel = RectLayout::place({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}}, kScreen);
  // The panel covers x 760 to 1160 and y 440 to 640, so a 50-unit square pinned to its top-right
  // corner starts at 1110, 590.
  Rect closeButton = RectLayout::place({{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, panel);
  EXPECT_EQ(closeButton, (Rect{1110, 590, 50, 50}));
}

TEST(RectTest, HitTestingIncludesTheLowEdgesOnlyAndEmptyRectsNeverHit) {
  Rect r{10, 10, 20, 20};
  EXPECT_TRUE(r.contains({10, 10}));
  EXPECT_TRUE(r.contains({29.9f, 29.9f}));
  EXPECT_FALSE(r.contains({30, 15}));
  EXPECT_FALSE(r.contains({15, 30}));
  EXPECT_FALSE((Rect{0, 0, 0, 10}).contains({0, 5}));
  EXPECT_EQ(r.intersect({20, 0, 100, 15}), (Rect{20, 10, 10, 5}));
  EXPECT_TRUE(r.intersect({100, 100, 5, 5}).empty());
}

TEST(ReferenceFrameTest, MatchesWidthAndHeightHalfwayAndCoversTheWholeWindow) {
  struct Case {
    glm::vec2 window;
    float scale;  // the geometric mean of the width and height ratios
  };
  // For the upright phone the ratios are 0.5625 and 2.222, so the scale is the root of 1.25, about
  // 1.118.
  const Case cases[] = {
      {{1920, 1080}, 1},
      {{960, 540}, 0.5f},
      {{1024, 768}, std::sqrt(1024.0f / 1920 * 768.0f / 1080)},    // 4:3
      {{2560, 1080}, std::sqrt(2560.0f / 1920)},                   // 21:9
      {{1080, 2400}, std::sqrt(1080.0f / 1920 * 2400.0f / 1080)},  // a phone held upright
      {{0, 0}, 1},                                                 // not sized yet: no division by zero
  };
  for (const Case& c : cases) {
    ReferenceFrame f(c.window);
    EXPECT_NEAR(f.scale(), c.scale, 1e-5f) << c.window.x << "x" << c.window.y;
    if (c.window.x == 0) continue;
    // The canvas spans the window exactly: its corners are the window's corners.
    EXPECT_NEAR(glm::distance(f.toWindow({0, 0}), glm::vec2(0, c.window.y)), 0, 1e-2f);
    EXPECT_NEAR(glm::distance(f.toWindow(f.canvasSize()), glm::vec2(c.window.x, 0)), 0, 1e-2f);
  }
  ReferenceFrame f({2560, 1080});
  const float k = f.scale();
  EXPECT_NEAR(f.canvasSize().x / f.canvasSize().y, 2560.0f / 1080, 1e-4f) << "a wider window, a wider canvas";
  // At this window the scale is about 1.155 and the canvas about 2217 x 935 units. The top of the
  // canvas must become y = 0 in the window.
  const Rect w = f.toWindowRect(Rect{0, f.canvasSize().y - 100, 200, 100});  // a top-left widget
  EXPECT_NEAR(w.x, 0, 1e-3f);
  EXPECT_NEAR(w.y, 0, 1e-3f);
  EXPECT_NEAR(w.width, 200 * k, 1e-3f);
  const Rect back = f.toReferenceRect(w);
  EXPECT_NEAR(back.y, f.canvasSize().y - 100, 1e-2f);
  EXPECT_NEAR(back.height, 100, 1e-3f);
}

}  // namespace
}  // namespace prowl
