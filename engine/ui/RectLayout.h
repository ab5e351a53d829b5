// Placement of a widget rectangle inside its parent's: anchors (fractions of the parent), a pivot
// (fraction of the widget), the pivot's offset from the anchor point and the size beyond the anchors.
// Units are those of the 1920 x 1080 reference frame, origin bottom-left, y up.
#pragma once

#include <glm/vec2.hpp>

#include "engine/input/Rect.h"

namespace prowl {

struct RectAnchors {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};
  bool operator==(const RectAnchors&) const = default;
};

class RectLayout {
 public:
  // The widget's size: the anchors' span of the parent plus sizeDelta, never negative.
  static glm::vec2 size(const RectAnchors& a, glm::vec2 parentSize);
  // Where the anchor point lies, measured from the parent's bottom-left corner.
  static glm::vec2 anchorPoint(const RectAnchors& a, glm::vec2 parentSize);
  // Where the pivot lies, measured from the parent's bottom-left corner.
  static glm::vec2 pivotPoint(const RectAnchors& a, glm::vec2 parentSize) {
    return anchorPoint(a, parentSize) + a.anchoredPosition;
  }
  // The widget's rectangle inside a parent rectangle given in any frame.
  static Rect place(const RectAnchors& a, const Rect& parent);
};

}  // namespace prowl
