// Fill geometry. Angles are measured on screen with y down, so a growing angle turns clockwise.
#include "engine/render/ImageFillShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

namespace prowl {

namespace {

// Turns a rectangle and its fill settings into the area to paint. Linear fills shrink the
// rectangle; radial fills are first reduced to a pivot, a start angle, a sweep and a turning sign,
// from which a fan of points is cast onto the rectangle's edge or its inscribed ellipse. Sprite
// names are mapped to outline shapes separately.
constexpr float kPi = 3.14159265358979f;

glm::vec2 direction(float degrees) {
  const float r = degrees * kPi / 180.0f;
  return {std::cos(r), std::sin(r)};
}

// Where a ray from a point inside (or on the edge of) the rectangle leaves it.
glm::vec2 exitPoint(glm::vec2 c, glm::vec2 d, const Rect& rect) {
  // Starts beyond any real edge; the nearest side the ray is heading for then wins. Components
  // close to zero are skipped, as the ray runs along those sides and the division would blow up.
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (rect.x + rect.width - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (rect.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (rect.y + rect.height - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (rect.y - c.y) / d.y);
  return c + d * std::max(0.0f, t);
}

}  // namespace

Rect ImageFillShape::bar(const Rect& rect, const ImageFill& fill) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (fill.method == ImageFillMethod::Horizontal) {
    const float w = rect.width * amount;
    // Origin 1 keeps the right edge fixed: x 10, width 200 and amount 0.25 give a bar 50 wide
    // starting at x 160.
    return {fill.origin == 1 ? rect.x + rect.width - w : rect.x, rect.y, w, rect.height};
  }
  if (fill.method == ImageFillMethod::Vertical) {
    const float h = rect.height * amount;
    return {rect.x, fill.origin == 1 ? rect.y : rect.y + rect.height - h, rect.width, h};
  }
  return rect;
}

namespace {

struct Sweep {
  glm::vec2 pivot;
  float start = 0;  // degrees
  float sweep = 0;  // degrees, >= 0
  float sign = 1;   // +1 clockwise on screen
};

std::optional<Sweep> sweepOf(const Rect& rect, const ImageFill& fill) {
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (rect.empty() || amount <= 0) return std::nullopt;
  // The remainder keeps the sign of a negative origin, so 4 is added and the remainder taken
  // again: -1 becomes 3, a valid index.
  const int o = ((fill.origin % 4) + 4) % 4;
  const float sign = fill.clockwise ? 1.0f : -1.0f;
  glm::vec2 pivot = rect.center();
  float start = 0, total = 360;
  if (fill.method == ImageFillMethod::Radial180) {
    // Pivot on the middle of an edge; the sweep crosses the half facing into the rectangle.
    total = 180;
    const std::array<glm::vec2, 4> pivots = {glm::vec2{rect.center().x, rect.y + rect.height},
                                             glm::vec2{rect.x, rect.center().y}, glm::vec2{rect.center().x, rect.y},
                                             glm::vec2{rect.x + rect.width, rect.center().y}};
    pivot = pivots[std::size_t(o)];
    // From the bottom edge, clockwise runs from 180 (left) through 270 (up) to 360 (right).
    // Counter-clockwise starts at the other end of the same half and runs back, hence the added
    // 180.
    start = std::array<float, 4>{180, 270, 0, 90}[std::size_t(o)] + (fill.clockwise ? 0.0f : 180.0f);
  } else if (fill.method == ImageFillMethod::Radial90) {
    total = 90;
    const std::array<glm::vec2, 4> pivots = {glm::vec2{rect.x, rect.y + rect.height}, glm::vec2{rect.x, rect.y},
                                             glm::vec2{rect.x + rect.width, rect.y},
                                             glm::vec2{rect.x + rect.width, rect.y + rect.height}};
    pivot = pivots[std::size_t(o)];
    // From the bottom-left corner, clockwise turns from 270 (up) to 360 (right); counter-clockwise
    // starts 90 further on and returns.
    start = std::array<float, 4>{270, 0, 90, 180}[std::size_t(o)] + (fill.clockwise ? 0.0f : 90.0f);
  } else if (fill.method == ImageFillMethod::Radial360) {
    // A full turn covers the whole rectangle in either direction, so the start needs no shift.
    start = std::array<float, 4>{90, 180, 270, 0}[std::size_t(o)];
  } else {
    return std::nullopt;
  }
  return Sweep{pivot, start, total * amount, sign};
}

}  // namespace

std::vector<glm::vec2> ImageFillShape::fan(const Rect& rect, const ImageFill& fill) {
  const auto s = sweepOf(rect, fill);
  if (!s) return {};
  const glm::vec2 pivot = s->pivot;
  const float start = s->start, sweep = s->sweep, sign = s->sign;
  std::vector<float> steps{0.0f, sweep};
  // Corners inside the sweep must become points of the fan, or a triangle spanning two sides would
  // cut the corner off.
  for (glm::vec2 corner :
       {rect.min(), glm::vec2(rect.x + rect.width, rect.y), rect.max(), glm::vec2(rect.x, rect.y + rect.height)}) {
    const glm::vec2 v = corner - pivot;
    // A quarter fill pivots on a corner, and that corner has no direction from itself.
    if (glm::length(v) < 1e-4f) continue;
    // The corner's angle measured from the start in the turning direction. In a square with start
    // 90, the bottom-left corner lies at 135: clockwise that is 45, counter-clockwise -45, wrapped
    // to 315.
    float u = std::fmod(sign * (std::atan2(v.y, v.x) * 180.0f / kPi - start), 360.0f);
    if (u < 0) u += 360;
    // The margin keeps out corners that coincide with the sweep's two ends, which are already in
    // the list.
    if (u > 1e-3f && u < sweep - 1e-3f) steps.push_back(u);
  }
  std::sort(steps.begin(), steps.end());
  std::vector<glm::vec2> out{pivot};
  for (float u : steps) out.push_back(exitPoint(pivot, direction(start + sign * u), rect));
  return out;
}

std::vector<glm::vec2> ImageFillShape::ellipseFan(const Rect& rect, const ImageFill& fill, int segments) {
  ImageFill f = fill;
  if (f.method != ImageFillMethod::Radial90 && f.method != ImageFillMethod::Radial180 &&
      f.method != ImageFillMethod::Radial360) {
    // Any method that is not radial yields the full ellipse, whatever its amount.
    f = {ImageFillMethod::Radial360, 1, 0, true};
  }
  const auto s = sweepOf(rect, f);
  if (!s) return {};
  // Points on the ellipse seen from the pivot: the ray from the pivot meets the ellipse where
  // |((p + t d) - c) / r| = 1, the far root of a quadratic in t.
  const glm::vec2 c = rect.center(), r = rect.size() * 0.5f;
  // Segments are counted per full turn: 48 with a sweep of 90 gives 12. The minimum of 2 keeps
  // thin slices curved.
  const int n = std::max(2, int(std::ceil(float(segments) * s->sweep / 360.0f)));
  std::vector<glm::vec2> out{s->pivot};
  for (int i = 0; i <= n; ++i) {
    // Dividing by the radii turns the ellipse into a unit circle around the origin; t stays the
    // same in both spaces.
    const glm::vec2 d = direction(s->start + s->sign * s->sweep * float(i) / float(n)) / r;
    const glm::vec2 o = (s->pivot - c) / r;
    const float a = glm::dot(d, d), b = 2 * glm::dot(o, d), cc = glm::dot(o, o) - 1;
    // The far root also suits pivots on or outside the ellipse, as in half and quarter fills. A
    // quarter fill's end rays only touch the ellipse, where rounding could push the discriminant
    // below zero, hence the clamp.
    const float t = (-b + std::sqrt(std::max(0.0f, b * b - 4 * a * cc))) / (2 * a);
    out.push_back(c + (o + d * t) * r);
  }
  return out;
}

// Matching is exact and case-sensitive.
ImageShape ImageFillShape::shapeForSprite(std::string_view sprite) {
  if (sprite == "circle" || sprite == "Knob") return ImageShape::Ellipse;
  if (sprite == "ring") return ImageShape::Ring;
  if (sprite == "rounded" || sprite == "UISprite" || sprite == "Background") return ImageShape::Rounded;
  if (sprite == "arrow_left") return ImageShape::ArrowLeft;
  if (sprite == "arrow_right") return ImageShape::ArrowRight;
  if (sprite == "arrow_up") return ImageShape::ArrowUp;
  if (sprite == "arrow_down") return ImageShape::ArrowDown;
  if (sprite == "frame") return ImageShape::Frame;
  if (sprite == "star") return ImageShape::Star;
  if (sprite == "check") return ImageShape::Check;
  if (sprite == "cross") return ImageShape::Cross;
  return ImageShape::Rect;
}

}  // namespace prowl
