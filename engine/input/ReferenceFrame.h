// Maps the canvas (origin bottom-left, y up) onto a window (pixels, origin top-left, y down). The
// canvas is the 1920 x 1080 reference scaled by matching width and height halfway (the geometric
// mean of the two ratios), and it covers the whole window: a wider window gets a wider canvas, a
// taller one a taller canvas, never bars. Anchors resolve against canvasSize().
#pragma once

#include <glm/vec2.hpp>

#include "engine/input/Rect.h"

namespace prowl {

class ReferenceFrame {
 public:
  static constexpr glm::vec2 kSize{1920.0f, 1080.0f};

  ReferenceFrame() : ReferenceFrame(kSize) {}
  explicit ReferenceFrame(glm::vec2 windowSize);

  glm::vec2 windowSize() const { return window_; }
  float scale() const { return scale_; }  // window pixels per canvas unit
  glm::vec2 canvasSize() const { return window_ / scale_; }

  glm::vec2 toReference(glm::vec2 windowPixels) const;
  glm::vec2 toWindow(glm::vec2 reference) const;
  Rect toWindowRect(const Rect& reference) const;  // the result is in window pixels, y down
  Rect toReferenceRect(const Rect& windowPixels) const;

 private:
  glm::vec2 window_;
  float scale_ = 1;
};

}  // namespace prowl
