// Pointer dispatch of the widget system.
#include "engine/ui/UiPointerDispatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

namespace {

bool groupsAllow(const GameObject& o) {
  for (Transform* t = &o.transform(); t; t = t->parent()) {
    auto* g = t->gameObject().getComponent<CanvasGroup>();
    if (g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

}  // namespace

void UiPointerDispatch::forgetPresses(GameObject& object) {
  for (auto& st : pointers_) {
    if (st.press.get() == &object) st.clickable = false;
    if (st.drag.get() == &object) {
      st.drag.reset();
      st.dragging = false;
    }
  }
}

UiPointerDispatch::PointerState& UiPointerDispatch::state(int pointerId) {
  const int i = std::clamp(pointerId + 1, 0, Input::kMaxTouches);
  return pointers_[i];
}

PointerEventData UiPointerDispatch::eventOf(const Pointer& p) const {
  PointerEventData e;
  e.pointerId = p.id;
  e.position = p.referencePosition;
  e.delta = p.referenceDelta;
  e.pressPosition = p.pressReferencePosition;
  return e;
}

template <class F>
void UiPointerDispatch::guarded(Component& c, F&& f) {
  ui_.engine_->world().guarded(c, "pointer handling", std::forward<F>(f));
}

bool UiPointerDispatch::process(const Input& input, bool layoutChanged) {
  bool changed = layoutChanged;
  bool active = false;
  for (const Pointer& p : input.pointers()) {
    if (!p.wentDown && !p.held && !p.wentUp) continue;
    changed = active = true;
    PointerState& st = state(p.id);
    // A captured pointer is hidden and steers the view: its clicks (the attack) press nothing on
    // screen. A press made before the capture still completes its click.
    if (p.wentDown && p.isMouse() && input.pointerCaptured())
      st = PointerState{};
    else if (p.wentDown)
      handlePress(st, p);
    if (p.held && !p.wentDown) handleMove(st, p);
    if (p.wentUp) handleRelease(st, p);
  }

  // A hand on the mouse or the screen hides the keyboard focus.
  const Pointer* mouse = input.pointer(Pointer::kMouseId);
  if (mouse && scrollWheel(input, *mouse)) changed = active = true;
  bool pointerUsed = input.mouseMotion() != glm::vec2(0, 0);
  for (const Pointer& p : input.pointers()) pointerUsed = pointerUsed || p.wentDown;
  if (pointerUsed) ui_.focus_.pointerUsed();

  // What the mouse is over changes only when something moved. A captured pointer is hidden and
  // steers the view: it is over nothing.
  if (!changed && mouse && mouse->position == hoverAt_ && ui_.gui_.commands().empty()) return active;
  GameObject* over = nullptr;
  if (mouse && !input.pointerCaptured() && !ui_.gui_.covers(mouse->position))
    over = ui_.pressTargetAt(mouse->referencePosition);
  if (mouse) hoverAt_ = mouse->position;
  if (over != hovered_.get() && mouse) changeHover(over, *mouse);
  if (pointerUsed && over) ui_.focus_.pointerOver(over);
  return true;  // hover callbacks may have run
}

bool UiPointerDispatch::scrollWheel(const Input& input, const Pointer& mouse) {
  const glm::vec2 steps = input.mouseWheel();
  // A captured pointer is hidden and steers the view: the wheel is over nothing then.
  if (steps == glm::vec2(0, 0) || input.pointerCaptured() || ui_.gui_.covers(mouse.position)) return false;
  for (int i = ui_.hitIndex(mouse.referencePosition); i >= 0; i = ui_.nodes_[static_cast<std::size_t>(i)].parent) {
    const UiSystem::Node& n = ui_.nodes_[static_cast<std::size_t>(i)];
    if (n.life.expired()) return false;
    if (!(n.roles & UiSystem::kScroll)) continue;
    auto* view = ui_.part<ScrollRect>(*n.object);
    if (!view || !view->isActiveAndEnabled()) continue;
    // A strip that only scrolls sideways takes the wheel's turn sideways too: down goes right.
    const glm::vec2 notches = view->horizontal && !view->vertical ? glm::vec2(steps.x - steps.y, 0) : steps;
    guarded(*view, [&] { view->scrollBy(-notches * UiSystem::kWheelStep); });
    return true;
  }
  return false;
}

void UiPointerDispatch::changeHover(GameObject* over, const Pointer& mouse) {
  const PointerEventData e = eventOf(mouse);
  // Each handler may destroy what it is given at once; a gone object gets no further event.
  if (GameObject* old = hovered_.get()) {
    hovered_.reset();
    const std::weak_ptr<void> life = old->lifetime();
    if (PointerHandler* h = ui_.pointerHandler(*old))
      guarded(*dynamic_cast<Component*>(h), [&] { h->onPointerExit(e); });
    if (!life.expired())
      if (auto* t = ui_.part<EventTrigger>(*old)) guarded(*t, [&] { t->raise(EventTriggerType::PointerExit, e); });
  }
  if (!over) return;
  const std::weak_ptr<void> life = over->lifetime();
  hovered_.reset(over);
  if (PointerHandler* h = ui_.pointerHandler(*over); h && h->acceptsPointer(e))
    guarded(*dynamic_cast<Component*>(h), [&] { h->onPointerEnter(e); });
  if (!life.expired())
    if (auto* t = ui_.part<EventTrigger>(*over)) guarded(*t, [&] { t->raise(EventTriggerType::PointerEnter, e); });
}

void UiPointerDispatch::handlePress(PointerState& st, const Pointer& p) {
  st = PointerState{};
  if (ui_.gui_.covers(p.position)) return;
  const PointerEventData e = eventOf(p);
  const int hit = ui_.hitIndex(e.position);
  if (hit < 0) return;
  const int pressNode = ui_.findTarget(hit, UiSystem::Role::Press, e);
  const int dragNode = ui_.findTarget(hit, UiSystem::Role::Drag, e);

  if (pressNode >= 0) {
    const UiSystem::Node& n = ui_.nodes_[static_cast<std::size_t>(pressNode)];
    GameObject& target = *n.object;
    st.press.reset(&target);
    const bool allowed = n.interactable;
    auto* sel = ui_.part<Selectable>(target);
    st.clickable = allowed && (!sel || sel->isInteractable());
    if (st.clickable) {
      // Each callback may destroy the control at once (destroyImmediate); the rest then skip it.
      if (auto* s = dynamic_cast<Slider*>(sel)) {
        Rect area = n.rect;
        guarded(*s, [&] { s->setValueFromPointer(e.position, area); });
      }
      if (!st.press) return;
      if (PointerHandler* h = ui_.pointerHandler(target); h && h->acceptsPointer(e))
        guarded(*dynamic_cast<Component*>(h), [&] { h->onPointerDown(e); });
      if (!st.press) return;
      if (auto* t = ui_.part<EventTrigger>(target)) guarded(*t, [&] { t->raise(EventTriggerType::PointerDown, e); });
    }
  }
  if (dragNode >= 0) {
    const UiSystem::Node& n = ui_.nodes_[static_cast<std::size_t>(dragNode)];
    if (n.life.expired()) return;
    GameObject& target = *n.object;
    auto* s = ui_.part<Slider>(target);
    if (s && (!n.interactable || !s->isInteractable())) return;  // a locked slider neither moves nor scrolls
    st.drag.reset(&target);
    // Sliders and on-screen controls follow the pointer from the press; the rest wait for a real move.
    st.dragging = s || ui_.pointerHandler(target);
  }
}

void UiPointerDispatch::handleMove(PointerState& st, const Pointer& p) {
  GameObject* target = st.drag.get();
  if (!target || !target->activeInHierarchy()) return;
  const PointerEventData e = eventOf(p);
  if (!st.dragging) {
    const glm::vec2 d = e.position - e.pressPosition;
    if (std::sqrt(d.x * d.x + d.y * d.y) < UiSystem::kDragThreshold) return;
    st.dragging = true;
    // A drag taken by a scroll view (or trigger) above the pressed control cancels its click.
    if (st.press.get() != target) st.clickable = false;
    if (auto* t = ui_.part<EventTrigger>(*target)) guarded(*t, [&] { t->raise(EventTriggerType::BeginDrag, e); });
    if (!st.drag) return;
  }
  if (e.delta != glm::vec2(0, 0)) dispatchDrag(*target, e);
}

void UiPointerDispatch::dispatchDrag(GameObject& target, const PointerEventData& e) {
  const std::weak_ptr<void> life = target.lifetime();  // a callback may destroy the target at once
  if (auto* s = ui_.part<Slider>(target)) {
    if (auto placed = UiLayout::placeNow(target)) {
      Rect area = placed->worldRect();
      guarded(*s, [&] { s->setValueFromPointer(e.position, area); });
    }
  }
  if (life.expired()) return;
  if (auto* sr = ui_.part<ScrollRect>(target)) guarded(*sr, [&] { sr->scrollBy(e.delta); });
  if (life.expired()) return;
  if (PointerHandler* h = ui_.pointerHandler(target); h && h->acceptsPointer(e))
    guarded(*dynamic_cast<Component*>(h), [&] { h->onDrag(e); });
  if (life.expired()) return;
  if (auto* t = ui_.part<EventTrigger>(target)) guarded(*t, [&] { t->raise(EventTriggerType::Drag, e); });
}

void UiPointerDispatch::handleRelease(PointerState& st, const Pointer& p) {
  const PointerEventData e = eventOf(p);
  GameObject* pressed = st.press.get();
  // Each callback may destroy the control at once (destroyImmediate); the rest then skip it.
  auto gone = [&] { return st.press.get() != pressed; };
  if (pressed && pressed->activeInHierarchy()) {
    if (PointerHandler* h = ui_.pointerHandler(*pressed); h && h->acceptsPointer(e))
      guarded(*dynamic_cast<Component*>(h), [&] { h->onPointerUp(e); });
    if (!gone())
      if (auto* t = ui_.part<EventTrigger>(*pressed)) guarded(*t, [&] { t->raise(EventTriggerType::PointerUp, e); });
    // A click needs the release over the same control, which must still be willing; a touch the
    // system cancelled never clicks.
    if (!gone() && st.clickable && !p.cancelled && ui_.pressTargetAt(e.position) == pressed) {
      auto* sel = ui_.part<Selectable>(*pressed);
      if ((!sel || sel->isInteractable()) && groupsAllow(*pressed)) {
        if (sel && sel->clicks()) guarded(*sel, [&] { sel->click(); });
        if (!gone())
          if (PointerHandler* h = ui_.pointerHandler(*pressed); h && h->acceptsPointer(e))
            guarded(*dynamic_cast<Component*>(h), [&] { h->onPointerClick(e); });
        if (!gone())
          if (auto* t = ui_.part<EventTrigger>(*pressed))
            guarded(*t, [&] { t->raise(EventTriggerType::PointerClick, e); });
      }
    }
  }
  if (GameObject* d = st.drag.get(); d && st.dragging && d->activeInHierarchy())
    if (auto* t = ui_.part<EventTrigger>(*d)) guarded(*t, [&] { t->raise(EventTriggerType::EndDrag, e); });
  st = PointerState{};
}

bool UiPointerDispatch::pressedBy(const GameObject& o) const {
  for (const auto& st : pointers_)
    if (st.clickable && st.press.get() == &o) return true;
  return false;
}

}  // namespace prowl
