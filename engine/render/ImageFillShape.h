// The area an image fill covers, in window pixels (y down): a bar for linear fills, a fan for
// radial ones. Pure geometry, so it is checked headless.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/input/Rect.h"
#include "engine/render/ImageFill.h"

namespace prowl {

class ImageFillShape {
 public:
  // Horizontal and vertical fills (and Whole); empty for an amount of 0.
  static Rect bar(const Rect& rect, const ImageFill& fill);
  // Radial fills: the pivot, then points along the rectangle's edge in sweep order; triangles
  // (pivot, p[i], p[i+1]) cover the filled part exactly. Fewer than 3 points when nothing shows.
  static std::vector<glm::vec2> fan(const Rect& rect, const ImageFill& fill);
  // The same fan with its edge on the ellipse inscribed in the rectangle (round sprites).
  static std::vector<glm::vec2> ellipseFan(const Rect& rect, const ImageFill& fill, int segments = 48);

  // Sprite names the window draws as shapes: "circle", "ring", "rounded", "arrow_left",
  // "arrow_right", "arrow_up", "arrow_down" (and "Knob", "UISprite", "Background"); anything else is
  // a plain rectangle.
  static ImageShape shapeForSprite(std::string_view sprite);
};

}  // namespace prowl
