// Canvas scaling: the halfway match of width and height, and the mapping to window pixels.
#include "engine/input/ReferenceFrame.h"

#include <cmath>

namespace prowl {

ReferenceFrame::ReferenceFrame(glm::vec2 windowSize) : window_(windowSize) {
  // A minimised or not yet sized window must not produce infinities in every pointer position.
  if (!(windowSize.x > 0) || !(windowSize.y > 0) || !std::isfinite(windowSize.x) || !std::isfinite(windowSize.y)) {
    window_ = kSize;
    return;
  }
  // exp of the mean of the two log ratios: halfway between fitting the width and the height.
  scale_ = std::sqrt((windowSize.x / kSize.x) * (windowSize.y / kSize.y));
}

glm::vec2 ReferenceFrame::toReference(glm::vec2 p) const {
  const glm::vec2 local = p / scale_;
  return {local.x, canvasSize().y - local.y};
}

glm::vec2 ReferenceFrame::toWindow(glm::vec2 r) const { return glm::vec2(r.x, canvasSize().y - r.y) * scale_; }

Rect ReferenceFrame::toWindowRect(const Rect& r) const {
  // The top edge in the canvas (largest y) becomes the smallest window y.
  glm::vec2 topLeft = toWindow(glm::vec2(r.x, r.y + r.height));
  return {topLeft.x, topLeft.y, r.width * scale_, r.height * scale_};
}

Rect ReferenceFrame::toReferenceRect(const Rect& w) const {
  glm::vec2 bottomLeft = toReference(glm::vec2(w.x, w.y + w.height));
  return {bottomLeft.x, bottomLeft.y, w.width / scale_, w.height / scale_};
}

}  // namespace prowl
