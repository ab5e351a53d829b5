// Letterbox mapping between the reference frame and window pixels.
#include "engine/input/ReferenceFrame.h"

#include <algorithm>

namespace prowl {

ReferenceFrame::ReferenceFrame(glm::vec2 windowSize) : window_(windowSize) {
  // A minimised or not yet sized window must not produce infinities in every pointer position.
  if (!(windowSize.x > 0) || !(windowSize.y > 0)) {
    window_ = kSize;
    return;
  }
  scale_ = std::min(windowSize.x / kSize.x, windowSize.y / kSize.y);
  offset_ = (windowSize - kSize * scale_) * 0.5f;
}

glm::vec2 ReferenceFrame::toReference(glm::vec2 p) const {
  glm::vec2 local = (p - offset_) / scale_;
  return {local.x, kSize.y - local.y};
}

glm::vec2 ReferenceFrame::toWindow(glm::vec2 r) const { return offset_ + glm::vec2(r.x, kSize.y - r.y) * scale_; }

Rect ReferenceFrame::toWindowRect(const Rect& r) const {
  // The top edge in the reference frame (largest y) becomes the smallest window y.
  glm::vec2 topLeft = toWindow(glm::vec2(r.x, r.y + r.height));
  return {topLeft.x, topLeft.y, r.width * scale_, r.height * scale_};
}

Rect ReferenceFrame::toReferenceRect(const Rect& w) const {
  glm::vec2 bottomLeft = toReference(glm::vec2(w.x, w.y + w.height));
  return {bottomLeft.x, bottomLeft.y, w.width / scale_, w.height / scale_};
}

}  // namespace prowl
