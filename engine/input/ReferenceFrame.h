// Maps the 1920 x 1080 reference frame (origin bottom-left, y up) onto a window (pixels, origin
// top-left, y down), scaled to fit with the aspect kept: a wider or taller window gets bars.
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
  float scale() const { return scale_; }        // window pixels per reference unit
  glm::vec2 offset() const { return offset_; }  // window pixels of the bar on the left and on the top

  glm::vec2 toReference(glm::vec2 windowPixels) const;
  glm::vec2 toWindow(glm::vec2 reference) const;
  Rect toWindowRect(const Rect& reference) const;  // the result is in window pixels, y down
  Rect toReferenceRect(const Rect& windowPixels) const;

 private:
  glm::vec2 window_;
  float scale_ = 1;
  glm::vec2 offset_{0, 0};
};

}  // namespace prowl
