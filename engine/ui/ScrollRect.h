// A scroll view: drags move its content inside the viewport, never past the content's edges. The
// normalised positions run from 0 (left, bottom) to 1 (right, top); a content no larger than the
// viewport on an axis does not scroll on it. Children are clipped to the scroll view's rectangle.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/Rect.h"
#include "engine/scene/Binding.h"
#include "engine/ui/RectTransform.h"

namespace prowl {

class ScrollRect : public Behaviour {
 public:
  static void describe(TypeBuilder<ScrollRect>& t);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the scroll view itself when unset
  bool horizontal = true;
  bool vertical = true;
  Event<glm::vec2> onValueChanged;

  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float n) { setNormalized(0, n); }
  void setVerticalNormalizedPosition(float n) { setNormalized(1, n); }
  glm::vec2 normalizedPosition() const;

  // Moves the content by a pointer's movement (reference units) on the axes that scroll.
  void scrollBy(glm::vec2 delta);

 private:
  struct Geometry {
    Rect view, content;
    glm::vec2 parentScale;  // reference units per unit of the content's anchored position
  };
  bool geometry(Geometry& g) const;
  void setNormalized(int axis, float n);
  void moveContent(glm::vec2 referenceDelta, const Geometry& g);
};

}  // namespace prowl
