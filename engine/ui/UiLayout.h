// Places widget rectangles down the hierarchy from a canvas, and keeps each widget's Transform local
// position at its pivot (adopting moves that code or tweens made to the Transform since).
#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/input/Rect.h"

namespace prowl {

class GameObject;
class RectTransform;

// Where a widget lies: its size in its own units, its pivot, and the scale and offset from its own
// units (origin at the pivot) to the reference frame.
struct UiPlacement {
  glm::vec2 size{0, 0};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 scale{1, 1};
  glm::vec2 origin{0, 0};  // the pivot in the reference frame

  glm::vec2 toReference(glm::vec2 local) const { return origin + scale * local; }
  Rect worldRect() const;
};

class UiLayout {
 public:
  // A root canvas covers the whole window, canvasSize units of it (ReferenceFrame::canvasSize);
  // its Transform is kept at the centre.
  static UiPlacement canvas(GameObject& canvasObject, glm::vec2 canvasSize);
  // A child placed inside its parent; objects without a RectTransform fill their parent.
  static UiPlacement child(const UiPlacement& parent, GameObject& object);
  // The same with the object's RectTransform (or null) already looked up.
  static UiPlacement child(const UiPlacement& parent, GameObject& object, RectTransform* rect);
  // Placed now by walking up to the outermost canvas, at the size it was last laid out at; nothing
  // when the object is not under one.
  static std::optional<UiPlacement> placeNow(GameObject& object);
};

}  // namespace prowl
