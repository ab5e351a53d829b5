// Widget placement.
#include "engine/ui/UiLayout.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ReferenceFrame.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace prowl {

// Lays widgets out from the top down: canvas() places a root at the window's centre, and child()
// derives one widget's size, pivot, scale and origin from its parent's placement, so the parent
// has to be placed first. Placement also writes back: the Transform moves to the computed pivot,
// and the RectTransform keeps its size and the position written, by which the next pass tells an
// outside move from its own. placeNow() runs the same steps for one object and its ancestors.
Rect UiPlacement::worldRect() const {
  glm::vec2 a = toReference(-size * pivot);
  glm::vec2 b = toReference(size * (glm::vec2(1, 1) - pivot));
  // A negative scale mirrors the widget; the rectangle still covers the same area.
  return Rect::fromMinMax(glm::min(a, b), glm::max(a, b));
}

UiPlacement UiLayout::canvas(GameObject& canvasObject, glm::vec2 canvasSize) {
  Transform& t = canvasObject.transform();
  const glm::vec3 centre(canvasSize * 0.5f, 0.0f);
  if (t.position() != centre) t.setPosition(centre);
  glm::vec3 s = t.localScale();
  if (auto* c = canvasObject.getComponent<Canvas>()) c->size_ = canvasSize;
  UiPlacement p;
  p.size = canvasSize / glm::vec2(s.x, s.y);  // a scaled canvas still fills the window
  p.pivot = {0.5f, 0.5f};
  p.scale = {s.x, s.y};
  p.origin = glm::vec2(centre);
  if (auto* rt = canvasObject.getComponent<RectTransform>()) rt->size_ = p.size;
  return p;
}

UiPlacement UiLayout::child(const UiPlacement& parent, GameObject& object) {
  return child(parent, object, object.getComponent<RectTransform>());
}

UiPlacement UiLayout::child(const UiPlacement& parent, GameObject& object, RectTransform* rt) {
  Transform& t = object.transform();
  glm::vec3 local = t.localPosition();
  glm::vec3 s = t.localScale();
  UiPlacement p;
  p.scale = parent.scale * glm::vec2(s.x, s.y);

  if (!rt) {
    p.size = parent.size;
    p.pivot = parent.pivot;
    p.origin = parent.toReference(glm::vec2(local.x, local.y));
    return p;
  }
  // A local position other than the one written last was set from outside, and the difference goes
  // into anchoredPosition: written (10, 0) and now (25, 0) adds (15, 0). Without this step the
  // offset computed below would undo the move.
  if (rt->written_ && (local.x != rt->written_->x || local.y != rt->written_->y))
    rt->anchoredPosition += glm::vec2(local.x, local.y) - *rt->written_;

  const RectAnchors a = rt->anchors();
  p.size = RectLayout::size(a, parent.size);
  p.pivot = rt->pivot;
  // Local position: from the parent's pivot to this pivot, in the parent's units.
  const glm::vec2 offset = RectLayout::pivotPoint(a, parent.size) - parent.size * parent.pivot;
  if (offset.x != local.x || offset.y != local.y) t.setLocalPosition({offset.x, offset.y, local.z});
  rt->written_ = offset;
  rt->size_ = p.size;
  p.origin = parent.toReference(offset);
  return p;
}

std::optional<UiPlacement> UiLayout::placeNow(GameObject& object) {
  std::vector<GameObject*> chain;
  GameObject* root = nullptr;
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    if (t->gameObject().getComponent<Canvas>()) root = &t->gameObject();
    chain.push_back(&t->gameObject());
  }
  if (!root) return std::nullopt;
  // The outermost canvas lays out everything under it, nested canvases included.
  while (chain.back() != root) chain.pop_back();
  // The root leaves the chain as well, since canvas() places it. What remains runs from the object
  // upwards, hence the reverse walk below.
  chain.pop_back();
  const Canvas* c = root->getComponent<Canvas>();
  UiPlacement p = canvas(*root, c->size());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = child(p, **it);
  return p;
}

}  // namespace prowl
