// Paints widgets and text over the 3D scene through the GUI's background draw list, in call order:
// rectangles, filled images (bars and radial dials), laid-out text and clip rectangles.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/input/Rect.h"
#include "engine/render/ImageFill.h"

namespace prowl {

class FontSet;
struct TextStyle;

class UiPainter {
 public:
  explicit UiPainter(const FontSet& fonts) : fonts_(fonts) {}

  void fillRect(const Rect& rect, const Color& color, float rounding);
  void drawImage(const Rect& rect, const Color& color, const ImageFill& fill, ImageShape shape);
  void drawText(const Rect& rect, std::string_view text, const TextStyle& style);
  glm::vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth) const;
  void pushClip(const Rect& rect);
  void popClip();
  // Closes the clips left open, so the next frame starts unclipped.
  void popAllClips();

 private:
  const FontSet& fonts_;
  int clipDepth_ = 0;
};

}  // namespace prowl
