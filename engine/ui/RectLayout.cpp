// Anchor arithmetic for widget rectangles.
#include "engine/ui/RectLayout.h"

#include <glm/common.hpp>

namespace prowl {

glm::vec2 RectLayout::size(const RectAnchors& a, glm::vec2 parentSize) {
  return glm::max((a.anchorMax - a.anchorMin) * parentSize + a.sizeDelta, glm::vec2(0, 0));
}

glm::vec2 RectLayout::anchorPoint(const RectAnchors& a, glm::vec2 parentSize) {
  // With split anchors the point between them follows the pivot, so a stretched widget keeps its
  // offset relative to the same edge it is pinned to.
  glm::vec2 lo = a.anchorMin * parentSize, hi = a.anchorMax * parentSize;
  return lo + (hi - lo) * a.pivot;
}

Rect RectLayout::place(const RectAnchors& a, const Rect& parent) {
  glm::vec2 s = size(a, parent.size());
  glm::vec2 p = parent.min() + pivotPoint(a, parent.size());
  return {p.x - s.x * a.pivot.x, p.y - s.y * a.pivot.y, s.x, s.y};
}

}  // namespace prowl
