// An axis-aligned rectangle: the shape of widgets and of the screen areas pointers are tested against.
#pragma once

#include <algorithm>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace prowl {

struct Rect {
  float x = 0, y = 0;           // the corner with the smallest coordinates
  float width = 0, height = 0;  // a negative extent makes an empty rectangle

  static Rect fromMinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool empty() const { return !(width > 0) || !(height > 0); }

  // Edges on the low side are inside, on the high side outside, so two touching widgets never both hit.
  bool contains(glm::vec2 p) const { return !empty() && p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

  Rect intersect(const Rect& o) const {
    glm::vec2 lo{std::max(x, o.x), std::max(y, o.y)};
    glm::vec2 hi{std::min(x + width, o.x + o.width), std::min(y + height, o.y + o.height)};
    return fromMinMax(lo, glm::max(lo, hi));
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace prowl
