// Headless pieces of the window: terrain surface, image fill shapes and rich-text runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

#include "engine/render/ImageFillShape.h"
#include "engine/render/RichText.h"
#include "engine/render/TerrainMesh.h"

namespace prowl {
namespace {

// ---- terrain

TEST(TerrainMesh, FacesUpAndMatchesTheGrid) {
  // A ramp rising along +x: 3 x 3 points over 10 x 10 m, 4 m high at the far side.
  const std::vector<float> heights = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
  const TerrainMesh m = TerrainMesh::build(3, {10, 4, 10}, heights);
  ASSERT_EQ(m.positions.size(), 9u);
  ASSERT_EQ(m.indices.size(), 2u * 2 * 2 * 3);
  EXPECT_EQ(m.positions[5], glm::vec3(10, 4, 5));  // column 2, row 1
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3 << " faces down";
  }
  // Slope 4 m over 10 m: the normal leans back toward -x by atan(0.4).
  const glm::vec3 n = m.normals[4];
  EXPECT_NEAR(n.x, -0.4f / std::sqrt(1.16f), 1e-4f);
  EXPECT_NEAR(n.z, 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

TEST(TerrainMesh, ColoursGrassFlatsAndRockySlopes) {
  // Flat low ground in the first columns, a cliff at the last one.
  const int res = 6;
  std::vector<float> heights(res * res, 0.05f);
  for (int r = 0; r < res; ++r) heights[std::size_t(r * res + res - 1)] = 1.0f;
  TerrainPalette palette;
  palette.grass = palette.dryGrass = {0, 1, 0, 1};
  palette.rock = {1, 0, 0, 1};
  palette.dirt = {0, 0, 1, 1};
  const TerrainMesh m = TerrainMesh::build(res, {50, 30, 50}, heights, palette);
  const glm::vec4 flat = m.colors[std::size_t(2 * res + 1)];
  const glm::vec4 cliff = m.colors[std::size_t(2 * res + res - 1)];
  EXPECT_GT(flat.g, 0.85f);
  EXPECT_LT(flat.r, 0.05f);
  EXPECT_GT(cliff.r, 0.85f);
  EXPECT_LT(cliff.g, 0.1f);
}

// Straight down from anywhere within the skirt's reach of the grid there is ground at the height
// of the nearest edge point, so a view past the map's edge shows ground.
TEST(TerrainMesh, ASkirtCarriesTheEdgeOutwardAllRoundFacingUp) {
  const int res = 4;
  std::vector<float> heights(res * res);
  for (int i = 0; i < res * res; ++i) heights[std::size_t(i)] = float(i % 5) / 4;
  const glm::vec3 size{30, 8, 30};
  const TerrainMesh m = TerrainMesh::build(res, size, heights, {}, 100);
  const TerrainMesh bare = TerrainMesh::build(res, size, heights);
  ASSERT_GT(m.indices.size(), bare.indices.size());
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3 << " faces down";
  }
  // The surface's height under (x, z), if any triangle covers it.
  const auto surfaceAt = [&](float x, float z) -> std::optional<float> {
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                      c = m.positions[m.indices[i + 2]];
      const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
      const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
      if (u >= -1e-5f && v >= -1e-5f && u + v <= 1 + 1e-5f) return u * a.y + v * b.y + (1 - u - v) * c.y;
    }
    return std::nullopt;
  };
  const float cell = size.x / float(res - 1);
  const auto edgeHeight = [&](float x, float z) {
    const int c = int(std::lround(std::clamp(x, 0.0f, size.x) / cell)),
              r = int(std::lround(std::clamp(z, 0.0f, size.z) / cell));
    return heights[std::size_t(r * res + c)] * size.y;
  };
  struct Probe {
    float x, z;
  };
  for (const Probe p : {Probe{-60, 10}, Probe{90, 20}, Probe{10, -99}, Probe{20, 129}, Probe{-90, -90}, Probe{125, 125},
                        Probe{-40, 20}})
    if (auto y = surfaceAt(p.x, p.z)) {
      // Out from a grid point inside an edge (not a corner) the skirt keeps that point's height.
      if ((p.x < 0 || p.x > size.x) != (p.z < 0 || p.z > size.z)) {
        EXPECT_NEAR(*y, edgeHeight(p.x, p.z), 1e-3f) << p.x << ", " << p.z;
      }
    } else {
      ADD_FAILURE() << "no ground under " << p.x << ", " << p.z;
    }
  EXPECT_FALSE(surfaceAt(0, -101).has_value()) << "the skirt ends where it was asked to";
  EXPECT_THROW(TerrainMesh::build(res, size, heights, {}, -1), std::invalid_argument);
}

TEST(TerrainMesh, RefusesMismatchedGrids) {
  EXPECT_THROW(TerrainMesh::build(1, {1, 1, 1}, {0}), std::invalid_argument);
  EXPECT_THROW(TerrainMesh::build(3, {1, 1, 1}, std::vector<float>(8, 0)), std::invalid_argument);
}

// ---- image fills

// Whether a point lies inside the fan (pivot, p[i], p[i+1]).
bool inFan(const std::vector<glm::vec2>& fan, glm::vec2 q) {
  const auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    const glm::vec2 a = fan[0], b = fan[i], c = fan[i + 1];
    const float d1 = cross(b - a, q - a), d2 = cross(c - b, q - b), d3 = cross(a - c, q - c);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

float fanArea(const std::vector<glm::vec2>& fan) {
  float area = 0;
  for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
    const glm::vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
    area += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
  }
  return area;
}

struct FanCase {
  const char* name;
  ImageFill fill;
  glm::vec2 inside;   // a point that must be covered (rect 0..100 x 0..100, y down)
  glm::vec2 outside;  // a point that must not
};

class RadialFills : public ::testing::TestWithParam<FanCase> {};

TEST_P(RadialFills, CoverTheirSweep) {
  const auto& c = GetParam();
  const Rect rect{0, 0, 100, 100};
  const auto fan = ImageFillShape::fan(rect, c.fill);
  ASSERT_GE(fan.size(), 3u);
  EXPECT_TRUE(inFan(fan, c.inside));
  EXPECT_FALSE(inFan(fan, c.outside));
  // Each radial fill covers its share of the square's area: for these cases the sweep's share of
  // area equals the fill amount (the pivot sits on a symmetry point and amounts are quarter steps).
  EXPECT_NEAR(fanArea(fan), 10000 * c.fill.amount, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(All, RadialFills,
                         ::testing::Values(
                             // From the top going clockwise, a quarter is the top-right quadrant.
                             FanCase{"top360cw", {ImageFillMethod::Radial360, 0.25f, 2, true}, {75, 25}, {25, 25}},
                             FanCase{"top360ccw", {ImageFillMethod::Radial360, 0.25f, 2, false}, {25, 25}, {75, 25}},
                             FanCase{"bottom360cw", {ImageFillMethod::Radial360, 0.75f, 0, true}, {25, 25}, {75, 75}},
                             // Radial 180 pivoting on the bottom edge: clockwise starts on the left.
                             FanCase{"bottom180cw", {ImageFillMethod::Radial180, 0.5f, 0, true}, {20, 50}, {80, 50}},
                             FanCase{"left180ccw", {ImageFillMethod::Radial180, 0.5f, 1, false}, {50, 80}, {50, 20}},
                             // Radial 90 from the bottom-left corner: clockwise starts straight up.
                             FanCase{"bottomLeft90cw", {ImageFillMethod::Radial90, 0.5f, 0, true}, {10, 30}, {90, 95}},
                             FanCase{"topRight90ccw", {ImageFillMethod::Radial90, 0.5f, 2, false}, {10, 3}, {97, 90}},
                             FanCase{"full360", {ImageFillMethod::Radial360, 1.0f, 3, true}, {99, 1}, {101, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFillShape, BarsAndEmptyFills) {
  const Rect rect{10, 20, 100, 50};
  EXPECT_EQ(ImageFillShape::bar(rect, {ImageFillMethod::Horizontal, 0.25f, 0}), (Rect{10, 20, 25, 50}));
  EXPECT_EQ(ImageFillShape::bar(rect, {ImageFillMethod::Horizontal, 0.25f, 1}), (Rect{85, 20, 25, 50}));
  // Vertical from the bottom grows upward on a y-down screen.
  EXPECT_EQ(ImageFillShape::bar(rect, {ImageFillMethod::Vertical, 0.5f, 0}), (Rect{10, 45, 100, 25}));
  EXPECT_EQ(ImageFillShape::bar(rect, {ImageFillMethod::Vertical, 2.0f, 1}), rect);  // clamped
  EXPECT_TRUE(ImageFillShape::fan(rect, {ImageFillMethod::Radial360, 0.0f, 0}).empty());
  EXPECT_TRUE(ImageFillShape::fan(rect, {ImageFillMethod::Radial360, -1.0f, 0}).empty());
}

TEST(ImageFillShape, RoundSpritesFillEllipses) {
  const Rect rect{0, 0, 200, 100};
  const auto whole = ImageFillShape::ellipseFan(rect, {}, 96);
  EXPECT_NEAR(fanArea(whole), 3.14159265f * 100 * 50, 60.0f);
  for (std::size_t i = 1; i < whole.size(); ++i) {
    const glm::vec2 u = (whole[i] - rect.center()) / glm::vec2(100, 50);
    EXPECT_NEAR(glm::length(u), 1.0f, 1e-3f);
  }
  // A clockwise quarter from twelve o'clock covers the upper right of the ellipse only.
  const auto quarter = ImageFillShape::ellipseFan(rect, {ImageFillMethod::Radial360, 0.25f, 2, true}, 96);
  EXPECT_NEAR(fanArea(quarter), 3.14159265f * 100 * 50 / 4, 30.0f);
  EXPECT_TRUE(inFan(quarter, {150, 30}));
  EXPECT_FALSE(inFan(quarter, {50, 30}));

  EXPECT_EQ(ImageFillShape::shapeForSprite("circle"), ImageShape::Ellipse);
  EXPECT_EQ(ImageFillShape::shapeForSprite("arrow_left"), ImageShape::ArrowLeft);
  EXPECT_EQ(ImageFillShape::shapeForSprite("no such sprite"), ImageShape::Rect);
  EXPECT_EQ(ImageFillShape::shapeForSprite(""), ImageShape::Rect);
}

// ---- rich text

TEST(RichText, StylesNestAndUnknownTagsStayAsText) {
  TextRun base;
  base.size = 20;
  const auto runs =
      RichText::parse("Hunt <b>every <color=#ff0000>animal</color></b> <size=40>now</size> <wiggle>1 < 2", base, true);
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "Hunt ");
  EXPECT_EQ(runs[1].text, "every ");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[2].text, "animal");
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[2].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(runs[3].text, " ");
  EXPECT_FALSE(runs[3].bold);
  EXPECT_EQ(runs[4].text, "now");
  EXPECT_FLOAT_EQ(runs[4].size, 40);
  // An unknown tag and a lone '<' are shown as written, in the base style again.
  EXPECT_EQ(runs[5].text, " <wiggle>1 < 2");
  EXPECT_FLOAT_EQ(runs[5].size, 20);
  EXPECT_FALSE(runs[5].bold);
}

TEST(RichText, TableOfCases) {
  struct Case {
    const char* text;
    bool markup;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"<b>plain</b>", false, {"<b>plain</b>"}},
      {"a </b> b", true, {"a </b> b"}},                            // closing what is not open
      {"<color=nope>x</color>", true, {"<color=nope>x</color>"}},  // a colour it cannot read
      {"<size=-3>x", true, {"<size=-3>x"}},
      {"<b>unclosed", true, {"unclosed"}},
      {"x <", true, {"x <"}},
      {"<color=red>r</color>", true, {"r"}},
      {"", true, {}},
  };
  TextRun base;
  for (const auto& c : cases) {
    const auto runs = RichText::parse(c.text, base, c.markup);
    std::vector<std::string> got;
    for (const auto& r : runs) got.push_back(r.text);
    EXPECT_EQ(got, c.pieces) << c.text;
  }
}

}  // namespace
}  // namespace prowl
