// Widget rectangles.
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiLayout.h"

namespace prowl {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.name("RectTransform");
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
  t.field("pivot", &RectTransform::pivot);
  t.field("anchoredPosition", &RectTransform::anchoredPosition);
  t.field("sizeDelta", &RectTransform::sizeDelta);
  t.property("rect", [](const RectTransform& r) {
    Rect w = const_cast<RectTransform&>(r).worldRect();
    return glm::vec4(w.x, w.y, w.width, w.height);
  });
}

void RectTransform::awake() {
  // Whatever position the object was created with belongs to the data; only later moves are adopted.
  glm::vec3 p = transform().localPosition();
  written_ = glm::vec2(p.x, p.y);
}

Rect RectTransform::worldRect() {
  auto placed = UiLayout::placeNow(gameObject());
  return placed ? placed->worldRect() : Rect{};
}

}  // namespace prowl
