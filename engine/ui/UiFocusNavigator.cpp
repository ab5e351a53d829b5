// Keyboard and gamepad focus of the widget system.
#include "engine/ui/UiFocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/FocusPanel.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

namespace {

constexpr Key kConfirmKey = Key::Return;
constexpr float kScrollMargin = 24;  // reference units kept between a focused control and the view's edge

float spanGap(float aLo, float aHi, float bLo, float bHi) { return std::max({0.0f, bLo - aHi, aLo - bHi}); }

}  // namespace

// ---------------------------------------------------------------- candidates

int UiFocusNavigator::currentPanelNode() const {
  for (auto it = ui_.panelNodes_.rbegin(); it != ui_.panelNodes_.rend(); ++it) {
    const UiSystem::Node& n = ui_.nodes_[static_cast<std::size_t>(*it)];
    if (n.life.expired() || !n.interactable || !(n.alpha > 0.001f)) continue;
    if (ui_.part<FocusPanel>(*n.object)) return *it;
  }
  return -1;
}

bool UiFocusNavigator::eligible(int node, int panelNode) const {
  const auto& nodes = ui_.nodes_;
  const UiSystem::Node& p = nodes[static_cast<std::size_t>(panelNode)];
  if (node <= panelNode || node >= p.end) return false;
  const UiSystem::Node& n = nodes[static_cast<std::size_t>(node)];
  if (!(n.roles & UiSystem::kSelectable) || n.life.expired() || !n.interactable || !(n.alpha > 0.001f)) return false;
  Selectable* s = ui_.part<Selectable>(*n.object);
  if (!s || s->navigation == Navigation::None || !s->isInteractable() || n.rect.empty()) return false;

  // Out of sight only inside a scroll view, which can bring it back.
  glm::vec2 at = n.rect.center();
  if (!n.clip.contains(at)) {
    bool scrolls = false;
    for (int i = n.parent; i > panelNode && !scrolls; i = nodes[static_cast<std::size_t>(i)].parent)
      scrolls = (nodes[static_cast<std::size_t>(i)].roles & UiSystem::kScroll) != 0;
    if (!scrolls || n.clip.empty()) return false;
    at = glm::clamp(at, n.clip.min(), n.clip.max() - glm::vec2(0.01f));
  }
  // Covered by something drawn over it that takes pointers (its own children are part of it).
  for (std::size_t k = static_cast<std::size_t>(n.end); k < nodes.size(); ++k) {
    const UiSystem::Node& c = nodes[k];
    if (!c.blocks ||
        !(c.roles & (UiSystem::kGraphic | UiSystem::kSelectable | UiSystem::kHandler | UiSystem::kTrigger)))
      continue;
    if (c.rect.contains(at) && c.clip.contains(at) && !c.life.expired() && ui_.isRaycastTarget(*c.object)) return false;
  }
  return true;
}

int UiFocusNavigator::nodeOf(const GameObject* o, int panelNode) const {
  if (!o || panelNode < 0) return -1;
  const int end = ui_.nodes_[static_cast<std::size_t>(panelNode)].end;
  for (int i = panelNode + 1; i < end; ++i)
    if (ui_.nodes_[static_cast<std::size_t>(i)].object == o) return i;
  return -1;
}

int UiFocusNavigator::pickInitial(int panelNode, FocusPanel& panel) const {
  for (GameObject* preferred : {panel.lastFocused(), panel.firstSelected.get()})
    if (int i = nodeOf(preferred, panelNode); i >= 0 && eligible(i, panelNode)) return i;
  const int end = ui_.nodes_[static_cast<std::size_t>(panelNode)].end;
  for (int i = panelNode + 1; i < end; ++i)
    if (eligible(i, panelNode)) return i;
  return -1;
}

// The nearest control that lies that way (its near edge past the centre of the focused one):
// distance along the direction, plus twice the gap across it (rectangles side by side in a row have
// none), plus a little of the centres' offset so that the better aligned of two wins. With wrap and
// nothing that way, the farthest back.
int UiFocusNavigator::neighbour(int from, glm::vec2 dir, int panelNode, bool wrap) const {
  const auto& nodes = ui_.nodes_;
  const Rect& a = nodes[static_cast<std::size_t>(from)].rect;
  const bool horizontal = dir.x != 0;
  const int axis = horizontal ? 0 : 1;
  const float sign = horizontal ? dir.x : dir.y;
  auto score = [&](const Rect& b, float along) {
    const float gap = horizontal ? spanGap(a.y, a.y + a.height, b.y, b.y + b.height)
                                 : spanGap(a.x, a.x + a.width, b.x, b.x + b.width);
    const glm::vec2 d = b.center() - a.center();
    const float offset = std::fabs(horizontal ? d.y : d.x);
    return along + 2 * gap + 0.1f * offset;
  };
  int best = -1, wrapped = -1;
  float bestScore = std::numeric_limits<float>::max(), wrapScore = bestScore;
  const int end = nodes[static_cast<std::size_t>(panelNode)].end;
  for (int i = panelNode + 1; i < end; ++i) {
    if (i == from || !eligible(i, panelNode)) continue;
    const Rect& b = nodes[static_cast<std::size_t>(i)].rect;
    const glm::vec2 d = b.center() - a.center();
    const float along = d.x * dir.x + d.y * dir.y;
    // The edge of b nearest to a, measured along the direction from a's centre.
    const float nearEdge = sign > 0 ? b.min()[axis] : b.max()[axis];
    const bool ahead = (nearEdge - a.center()[axis]) * sign >= 0;
    if (ahead && along > 1) {
      if (float s = score(b, along); s < bestScore) {
        bestScore = s;
        best = i;
      }
    } else if (wrap && along < -1) {
      if (float s = score(b, along); s < wrapScore) {
        wrapScore = s;
        wrapped = i;
      }
    }
  }
  return best >= 0 ? best : wrapped;
}

// ---------------------------------------------------------------- focus

void UiFocusNavigator::setFocused(int node) {
  GameObject* o = node < 0 ? nullptr : ui_.nodes_[static_cast<std::size_t>(node)].object;
  if (o != focused_.get()) pressed_.reset();
  focused_.reset(o);
  if (node >= 0) scrollIntoView(node);
}

void UiFocusNavigator::scrollIntoView(int node) {
  const auto& nodes = ui_.nodes_;
  const Rect r = nodes[static_cast<std::size_t>(node)].rect;
  for (int i = nodes[static_cast<std::size_t>(node)].parent; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) {
    const UiSystem::Node& n = nodes[static_cast<std::size_t>(i)];
    if (!(n.roles & UiSystem::kScroll) || n.life.expired()) continue;
    ScrollRect* scroll = ui_.part<ScrollRect>(*n.object);
    if (!scroll) continue;
    const Rect view = n.rect;
    glm::vec2 move{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
      const float lo = axis == 0 ? r.x : r.y, hi = lo + (axis == 0 ? r.width : r.height);
      const float vLo = (axis == 0 ? view.x : view.y) + kScrollMargin;
      const float vHi = (axis == 0 ? view.x + view.width : view.y + view.height) - kScrollMargin;
      if (hi > vHi) move[axis] = vHi - hi;
      if (lo + move[axis] < vLo) move[axis] = vLo - lo;
    }
    if (move != glm::vec2(0, 0)) ui_.engine_->world().guarded(*scroll, "focus", [&] { scroll->scrollBy(move); });
    return;
  }
}

void UiFocusNavigator::refresh() {
  checked_ = true;
  const int panelNode = currentPanelNode();
  FocusPanel* panel =
      panelNode < 0 ? nullptr : ui_.part<FocusPanel>(*ui_.nodes_[static_cast<std::size_t>(panelNode)].object);
  if (panel != panel_.get() || (panel && panel->openings() != panelOpening_)) {
    // A panel covered by another one keeps where its focus was, for when it is uncovered.
    if (FocusPanel* old = panel_.get(); old && old->isActiveAndEnabled() && old != panel)
      old->rememberFocus(focused_.get());
    panel_.reset(panel);
    panelOpening_ = panel ? panel->openings() : -1;
    setFocused(panel ? pickInitial(panelNode, *panel) : -1);
    return;
  }
  if (!panel) return;
  const int i = nodeOf(focused_.get(), panelNode);
  if (i < 0 || !eligible(i, panelNode)) setFocused(pickInitial(panelNode, *panel));
}

void UiFocusNavigator::pointerUsed() { visible_ = false; }

void UiFocusNavigator::pointerOver(GameObject* control) {
  if (!control || control == focused_.get() || !panel_) return;
  const int panelNode = currentPanelNode();
  if (const int i = nodeOf(control, panelNode); i >= 0 && eligible(i, panelNode)) setFocused(i);
}

std::optional<std::string> UiFocusNavigator::focus(GameObject& control) {
  if (ui_.layoutIsStale()) ui_.layout();
  refresh();
  const int panelNode = currentPanelNode();
  if (panelNode < 0) return std::string("no focus panel is open");
  const int i = nodeOf(&control, panelNode);
  if (i < 0)
    return control.path() + " is not a shown control of the open panel " +
           ui_.nodes_[static_cast<std::size_t>(panelNode)].object->path();
  if (!eligible(i, panelNode)) return control.path() + " cannot take the focus (not interactable, hidden or covered)";
  setFocused(i);
  visible_ = true;
  return std::nullopt;
}

// ---------------------------------------------------------------- input

glm::vec2 UiFocusNavigator::heldDirection(const Input& input) const {
  // Arrow keys (the d-pad feeds them) first, then the left stick by its larger component.
  const float x = (input.getKey(Key::RightArrow) ? 1.0f : 0.0f) - (input.getKey(Key::LeftArrow) ? 1.0f : 0.0f);
  const float y = (input.getKey(Key::UpArrow) ? 1.0f : 0.0f) - (input.getKey(Key::DownArrow) ? 1.0f : 0.0f);
  if (y != 0) return {0, y};
  if (x != 0) return {x, 0};
  const float sx = input.gamepadAxis(GamepadAxis::LeftX);
  const float sy = -input.gamepadAxis(GamepadAxis::LeftY);  // devices report down as positive
  if (std::max(std::fabs(sx), std::fabs(sy)) < kStickThreshold) return {0, 0};
  return std::fabs(sy) >= std::fabs(sx) ? glm::vec2(0, sy > 0 ? 1 : -1) : glm::vec2(sx > 0 ? 1 : -1, 0);
}

bool UiFocusNavigator::step(Selectable& s, glm::vec2 dir) {
  auto* slider = dynamic_cast<Slider*>(&s);
  if (!slider || (slider->horizontal() ? dir.x : dir.y) == 0) return false;
  const float range = slider->maxValue() - slider->minValue();
  const float stepSize = slider->wholeNumbers() ? 1.0f : range / 20;
  const float sign = (slider->horizontal() ? dir.x : dir.y) * (slider->reversed() ? -1.0f : 1.0f);
  ui_.engine_->world().guarded(*slider, "focus", [&] { slider->setValue(slider->value() + sign * stepSize); });
  return true;
}

void UiFocusNavigator::process(Input& input, float unscaledDt) {
  if (ui_.focusPanels_.empty() && !panel_ && !focused_) return;  // no menu open: keys are the game's
  // The pointer stage laid out this frame; only its callbacks can have changed the widgets since.
  if (ui_.pointerActivity_ && ui_.layoutIsStale()) ui_.layout();
  if (!checked_) refresh();

  // Confirm held on the control it pressed shows it pressed; the claim ends with the release.
  if (pressed_ && !(pressedByGamepad_ ? input.gamepadButtonClaimed(GamepadButton::A) : input.keyClaimed(kConfirmKey)))
    pressed_.reset();

  FocusPanel* panel = panel_.get();
  if (!panel) {
    direction_ = {0, 0};
    return;
  }

  // Back: the panel's keys or gamepad buttons, when it has a back action.
  const bool hasBack = !panel->onBack.bound.empty() || panel->onBack.listenerCount() > 0;
  if (hasBack) {
    bool back = false;
    for (GamepadButton b : panel->backButtons) back = back || input.getGamepadButtonDown(b);
    for (Key k : panel->backKeys) back = back || input.getKeyDown(k);
    if (back) {
      for (GamepadButton b : panel->backButtons) input.claimGamepadButton(b);
      for (Key k : panel->backKeys) input.claimKey(k);
      visible_ = true;  // keys are in use: the next panel shows where its focus is
      ui_.engine_->world().guarded(*panel, "back", [&] { panel->onBack.raise(ui_.engine_->log()); });
      checked_ = false;
      return;
    }
  }

  // Confirm: presses the focused control; while the focus is hidden it only shows it.
  const bool confirmKey = input.getKeyDown(kConfirmKey);
  const bool confirmPad = input.getGamepadButtonDown(GamepadButton::A);
  if ((confirmKey || confirmPad) && focused_) {
    if (confirmKey) input.claimKey(kConfirmKey);
    if (confirmPad) input.claimGamepadButton(GamepadButton::A);
    GameObject* target = focused_.get();
    if (!visible_) {
      visible_ = true;
    } else if (Selectable* s = ui_.part<Selectable>(*target); s && s->isInteractable()) {
      pressed_.reset(target);
      pressedByGamepad_ = !confirmKey;
      if (s->clicks()) ui_.engine_->world().guarded(*s, "confirm", [&] { s->click(); });
      checked_ = false;
    }
    return;
  }

  // Moves: at once when a direction is pressed, then repeated while it is held.
  const glm::vec2 dir = heldDirection(input);
  const bool pressedNow = input.getKeyDown(Key::UpArrow) || input.getKeyDown(Key::DownArrow) ||
                          input.getKeyDown(Key::LeftArrow) || input.getKeyDown(Key::RightArrow);
  bool move = false;
  if (dir != direction_ || (pressedNow && dir != glm::vec2(0, 0))) {
    direction_ = dir;
    repeatIn_ = kRepeatDelay;
    move = dir != glm::vec2(0, 0);
  } else if (dir != glm::vec2(0, 0)) {
    repeatIn_ -= unscaledDt;
    if (repeatIn_ <= 0) {
      repeatIn_ += kRepeatInterval;
      move = true;
    }
  }
  if (!move || !focused_) return;
  if (!visible_) {
    visible_ = true;  // the first press shows where the focus is
    return;
  }
  if (Selectable* s = ui_.part<Selectable>(*focused_); s && step(*s, dir)) return;
  const int panelNode = currentPanelNode();
  const int from = nodeOf(focused_.get(), panelNode);
  if (from < 0) return;
  if (const int to = neighbour(from, dir, panelNode, panel->wrap); to >= 0) setFocused(to);
}

}  // namespace prowl
