// Scroll views.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiLayout.h"

namespace prowl {

// Measures a content rectangle against its viewport and moves the content inside it. Queries and
// movers start from geometry(), which places both widgets afresh, so results follow the current
// layout. scrollBy() and setNormalized() each work out a move in reference units and pass it to
// moveContent(), the one place that changes the content's anchored position and reports it.
void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
  t.name("ScrollRect");
  t.field("content", &ScrollRect::content);
  t.field("viewport", &ScrollRect::viewport);
  t.field("horizontal", &ScrollRect::horizontal);
  t.field("vertical", &ScrollRect::vertical);
  t.field("onValueChanged", &ScrollRect::onValueChanged);
  t.property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
             &ScrollRect::setHorizontalNormalizedPosition);
  t.property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
             &ScrollRect::setVerticalNormalizedPosition);
}

bool ScrollRect::geometry(Geometry& g) const {
  RectTransform* c = content.get();
  if (!c) return false;
  // Placing widgets only refreshes their cached layout, so it is fine from a const query.
  GameObject& viewObject = viewport ? viewport->gameObject() : gameObject();
  auto view = UiLayout::placeNow(viewObject);
  auto placed = UiLayout::placeNow(c->gameObject());
  if (!view || !placed) return false;
  g.view = view->worldRect();
  g.content = placed->worldRect();
  glm::vec3 s = c->transform().localScale();
  // Dividing out the content's own scale leaves its parent's, the units anchoredPosition is in. A
  // placed scale of 1 with a local scale of 0.5 gives 2, so 10 reference units are 5 anchored
  // ones. A zero local scale gives 0, which moveContent() takes as no movement on that axis.
  g.parentScale = {s.x != 0 ? placed->scale.x / s.x : 0, s.y != 0 ? placed->scale.y / s.y : 0};
  return true;
}

glm::vec2 ScrollRect::normalizedPosition() const {
  Geometry g;
  if (!geometry(g)) return {0, 0};
  glm::vec2 hidden = g.content.size() - g.view.size();
  glm::vec2 out{0, 0};
  for (int a = 0; a < 2; ++a)
    if (hidden[a] > 0) out[a] = std::clamp((g.view.min()[a] - g.content.min()[a]) / hidden[a], 0.0f, 1.0f);
  return out;
}

void ScrollRect::moveContent(glm::vec2 referenceDelta, const Geometry& g) {
  glm::vec2 local{0, 0};
  for (int a = 0; a < 2; ++a)
    if (g.parentScale[a] != 0) local[a] = referenceDelta[a] / g.parentScale[a];
  if (local == glm::vec2(0, 0)) return;
  const glm::vec2 before = normalizedPosition();
  content->anchoredPosition += local;
  // Measured again after the move, so listeners run only when the clamped position really differs,
  // and they find the content already moved.
  const glm::vec2 after = normalizedPosition();
  if (after != before) onValueChanged.raise(engine().log(), after);
}

void ScrollRect::setNormalized(int axis, float n) {
  Geometry g;
  if (!std::isfinite(n) || !geometry(g)) return;
  n = std::clamp(n, 0.0f, 1.0f);
  const float hidden = g.content.size()[axis] - g.view.size()[axis];
  if (hidden <= 0) return;
  glm::vec2 delta{0, 0};
  // The inverse of normalizedPosition(): n = 0.25 with 300 hidden puts the content's low edge 75
  // below the view's. The horizontal and vertical switches are not consulted here.
  delta[axis] = (g.view.min()[axis] - n * hidden) - g.content.min()[axis];
  moveContent(delta, g);
}

void ScrollRect::scrollBy(glm::vec2 delta) {
  Geometry g;
  if (!geometry(g)) return;
  glm::vec2 move{0, 0};
  const bool scrolls[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    const float hidden = g.content.size()[a] - g.view.size()[a];
    if (!scrolls[a] || hidden <= 0 || !std::isfinite(delta[a])) continue;
    // The content's low edge stays between view.min - hidden and view.min.
    const float lo = g.view.min()[a] - hidden, hi = g.view.min()[a];
    // With the view starting at 0, 300 hidden and the content at -280, a delta of -50 is cut to a
    // move of -20.
    const float target = std::clamp(g.content.min()[a] + delta[a], lo, hi);
    move[a] = target - g.content.min()[a];
  }
  moveContent(move, g);
}

}  // namespace prowl
