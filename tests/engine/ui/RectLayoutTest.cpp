// Anchored rectangles in the reference frame and their mapping onto windows of other shapes.
#include <gtest/gtest.h>

#include "engine/input/ReferenceFrame.h"
#include "engine/ui/RectLayout.h"

namespace prowl {
namespace {

const Rect kScreen{0, 0, 1920, 1080};

TEST(RectLayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  struct Case {
    const char* what;
    RectAnchors anchors;
    Rect expected;
  };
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

TEST(ReferenceFrameTest, KeepsTheAspectWithBarsOnTheLongSide) {
  struct Case {
    glm::vec2 window;
    float scale;
    glm::vec2 offset;
  };
  const Case cases[] = {
      {{1920, 1080}, 1, {0, 0}},   {{960, 540}, 0.5f, {0, 0}},
      {{2400, 1080}, 1, {240, 0}},  // wider phone: bars left and right
      {{1920, 1440}, 1, {0, 180}},  // 4:3: bars top and bottom
      {{0, 0}, 1, {0, 0}},          // not sized yet: identity, no division by zero
  };
  for (const Case& c : cases) {
    ReferenceFrame f(c.window);
    EXPECT_FLOAT_EQ(f.scale(), c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(f.offset(), c.offset) << c.window.x << "x" << c.window.y;
  }
  ReferenceFrame f({2400, 1080});
  EXPECT_EQ(f.toReference({240, 1080}), glm::vec2(0, 0)) << "window bottom-left of the frame is the origin";
  EXPECT_EQ(f.toWindow(glm::vec2(1920, 1080)), glm::vec2(2160, 0));
  Rect w = f.toWindowRect(Rect{0, 980, 200, 100});  // a top-left widget
  EXPECT_EQ(w, (Rect{240, 0, 200, 100}));
  EXPECT_EQ(f.toReferenceRect(w), (Rect{0, 980, 200, 100}));
}

}  // namespace
}  // namespace prowl
