// Widget layout, hit testing, automation requests and the draw list; pointers go to
// UiPointerDispatch.
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/FocusPanel.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace prowl {

namespace {

// Reaches from -1e9 to 1e9 on both axes, so the first mask's intersect yields the mask's own
// rectangle. Root canvases start their visit with it.
const Rect kUnclipped{-1e9f, -1e9f, 2e9f, 2e9f};

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Both digests multiply in unsigned 64-bit arithmetic, which wraps by definition, so long lists
// need no overflow check.
constexpr std::uint64_t kDigestPrime = 1099511628211ull;

// Depends on order: with P the prime, an enabled component followed by a disabled one gives 2P +
// 1, the reverse gives P + 2. Off counts as 1 and not 0, so that leading disabled components still
// change the result.
std::uint64_t enabledDigest(const GameObject& o) {
  std::uint64_t d = 0;
  for (const auto& c : o.components()) d = d * kDigestPrime + ((c->alive() && c->isEnabled()) ? 2 : 1);
  return d;
}

// Mixes each child's address with its active flag, so adding, removing, reordering or switching a
// child all show up. Inactive children must be counted here because visit() gives them no node,
// and so no watch of their own.
std::uint64_t childDigest(const Transform& t) {
  std::uint64_t d = 0;
  for (const Transform* c : t.children())
    d = (d ^ (reinterpret_cast<std::uintptr_t>(c) + (c->gameObject().activeSelf() ? 1 : 0))) * kDigestPrime;
  return d;
}

// Packs the group's fields that visit() reads into one value, so a watch notices a change to one
// of them with a single comparison. A new field used by visit() must be added here as well.
glm::vec4 groupState(const CanvasGroup& g) {
  return {g.alpha, g.interactable ? 1 : 0, g.blocksRaycasts ? 1 : 0, g.ignoreParentGroups ? 1 : 0};
}

using ControlState = UiSystem::ControlState;

// Holds what visit() uses to place the fill and the handle; a change in it makes the layout stale.
ControlState sliderState(const Slider& s) {
  return {s.normalizedValue(), static_cast<int>(s.direction), s.fillRect.get(), s.handleRect.get()};
}

// Only isOn and the graphic decide what visit() puts in hidden_; the unused slots hold fixed
// values so they never differ.
ControlState toggleState(const Toggle& t) { return {0, t.isOn ? 1 : 0, t.graphic.get(), nullptr}; }

// Matches the exact type only. A kind not listed gives 0, which the static_assert in part() turns
// into a build error.
template <class T>
constexpr std::uint32_t roleOf() {
  if constexpr (std::is_same_v<T, CanvasGroup>) return UiSystem::kGroup;
  if constexpr (std::is_same_v<T, Slider>) return UiSystem::kSlider;
  if constexpr (std::is_same_v<T, Toggle>) return UiSystem::kToggle;
  if constexpr (std::is_same_v<T, Selectable>) return UiSystem::kSelectable;
  if constexpr (std::is_same_v<T, ScrollRect>) return UiSystem::kScroll;
  if constexpr (std::is_same_v<T, RectMask>) return UiSystem::kMask;
  if constexpr (std::is_same_v<T, EventTrigger>) return UiSystem::kTrigger;
  if constexpr (std::is_same_v<T, Graphic>) return UiSystem::kGraphic;
  if constexpr (std::is_same_v<T, FocusPanel>) return UiSystem::kPanel;
  return 0;
}

}  // namespace

// Answers from a cache keyed by the address of the component's TypeInfo, so the casts run once per
// type. Roles add up: a Toggle is also a Selectable and carries both bits. They must depend on the
// type alone, never on one instance's state.
std::uint32_t UiSystem::rolesOf(const Component& c) const {
  const TypeInfo* type = &c.type();
  for (const auto& [t, roles] : roleCache_)
    if (t == type) return roles;
  std::uint32_t r = 0;
  if (dynamic_cast<const CanvasGroup*>(&c)) r |= kGroup;
  if (dynamic_cast<const Slider*>(&c)) r |= kSlider;
  if (dynamic_cast<const Toggle*>(&c)) r |= kToggle;
  if (dynamic_cast<const Selectable*>(&c)) r |= kSelectable;
  if (dynamic_cast<const ScrollRect*>(&c)) r |= kScroll;
  if (dynamic_cast<const RectMask*>(&c)) r |= kMask;
  if (dynamic_cast<const EventTrigger*>(&c)) r |= kTrigger;
  if (dynamic_cast<const PointerHandler*>(&c)) r |= kHandler;
  if (dynamic_cast<const Graphic*>(&c)) r |= kGraphic;
  if (dynamic_cast<const RectTransform*>(&c)) r |= kRect;
  if (dynamic_cast<const FocusPanel*>(&c)) r |= kPanel;
  // A result of 0 is stored too, otherwise components that matter nothing to the ui would go
  // through all the casts on each call.
  roleCache_.emplace_back(type, r);
  return r;
}

// The first alive, enabled component of the kind; a cast only once the role says it is one.
template <class T>
T* UiSystem::part(const GameObject& o) const {
  static_assert(roleOf<T>() != 0, "a kind the widget step does not look for");
  // A dead or disabled component is passed over, so a later enabled one of the same kind is still
  // found. Whether the object is active in the hierarchy is left to the caller.
  for (const auto& c : o.components())
    if ((rolesOf(*c) & roleOf<T>()) && c->alive() && c->isEnabled()) return static_cast<T*>(c.get());
  return nullptr;
}

// Separate from part() because the handler is reached from Component by dynamic_cast, not
// static_cast. Only the first enabled handler is returned, so a second one on the same object
// receives no pointer events.
PointerHandler* UiSystem::pointerHandler(const GameObject& o) const {
  for (const auto& c : o.components())
    if ((rolesOf(*c) & kHandler) && c->alive() && c->isEnabled()) return dynamic_cast<PointerHandler*>(c.get());
  return nullptr;
}

void UiSystem::attach(Engine& engine) {
  engine_ = &engine;
  // May be null: frame() then falls back to bareFrame_, and beginFrame() leaves the focus alone.
  input_ = engine.system<InputSystem>();
  if (input_) input_->addPointerStage(this);
}

// Takes this object off the input system's stages. Clearing input_ makes a second call do nothing
// and sends frame() to bareFrame_.
void UiSystem::shutdown(Engine&) {
  if (input_) input_->removePointerStage(this);
  input_ = nullptr;
}

void UiSystem::addCanvas(Canvas& canvas) {
  // Set ahead of the duplicate check, so adding a known canvas again still forces a new layout.
  laidOut_ = false;
  for (auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) {
  // layoutIsStale() reads sortingOrder through the canvases the last layout noted, without asking
  // whether they still exist. With laidOut_ false it returns before reaching them.
  laidOut_ = false;
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void UiSystem::forgetPresses(GameObject& object) { pointers_.forgetPresses(object); }

void UiSystem::addFocusPanel(FocusPanel& panel) {
  // visit() takes panelNodes_ and the look state from panels, so a change of panels needs a fresh
  // layout just as a change of canvases does.
  laidOut_ = false;
  for (auto& p : focusPanels_)
    if (p.get() == &panel) return;
  focusPanels_.emplace_back(&panel);
}

void UiSystem::removeFocusPanel(FocusPanel& panel) {
  laidOut_ = false;
  std::erase_if(focusPanels_, [&](const Ref<FocusPanel>& p) { return !p || p.get() == &panel; });
}

// ---------------------------------------------------------------- layout

const ReferenceFrame& UiSystem::frame() const { return input_ ? input_->input().frame() : bareFrame_; }

// True when the last layout met a usable control outside a panel with pointerLook, or when an
// immediate-mode button is queued. Immediate-mode labels alone do not count.
bool UiSystem::wantsPointer() const {
  if (wantsPointer_) return true;
  for (const auto& c : gui_.commands())
    if (c.isButton) return true;
  return false;
}

// Compares the live widgets with what the last visit() recorded and stops at the first difference.
// nodes_ and watches_ run in parallel: entry i of both describes the same object, so they must be
// filled and cleared together.
bool UiSystem::layoutIsStale() const {
  if (!laidOut_ || frame().canvasSize() != seenCanvasSize_) return true;
  for (const auto& [canvas, order] : seenCanvases_)
    if (canvas->sortingOrder != order) return true;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    const Watch& w = watches_[i];
    // Has to come before the other checks of this node: o, w.transform and the component pointers
    // must not be touched once the object is gone.
    if (n.life.expired()) return true;
    const GameObject& o = *n.object;
    // Checked before w.rect, w.group and the other component pointers are read, so a removal that
    // changes the count, or a component that died, ends the comparison first.
    if (o.components().size() != w.components || enabledDigest(o) != w.enabled) return true;
    if (childDigest(*w.transform) != w.children) return true;
    if (w.transform->localPosition() != w.localPosition || w.transform->localScale() != w.localScale) return true;
    if (w.rect && w.rect->anchors() != w.anchors) return true;
    if (w.group && groupState(*w.group) != w.groupState) return true;
    if (w.slider && sliderState(*w.slider) != w.sliderState) return true;
    if (w.toggle && toggleState(*w.toggle) != w.toggleState) return true;
    if (w.selectable && w.selectable->interactable != w.selectableOn) return true;
  }
  return false;
}

// Rebuilds all the per-node lists from nothing. Node indices and the tints_ order from an earlier
// layout mean nothing afterwards, so they must not be kept across this call.
void UiSystem::layout() {
  wantsPointer_ = false;
  playDisplayShown_ = false;
  // Set before the visit and not after it, so a canvas or panel added or removed meanwhile leaves
  // it false and the next check lays out again.
  laidOut_ = true;
  watches_.clear();
  seenCanvases_.clear();
  seenCanvasSize_ = frame().canvasSize();
  nodes_.clear();
  panelNodes_.clear();
  tints_.clear();
  hidden_.clear();
  focus_.layoutChanged();
  // The loop below uses each canvas without a null check, so dead references have to go first.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  sorted_.clear();
  for (auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (!c->isActiveAndEnabled()) continue;
    bool nested = false;
    // A canvas under another one is reached through the outer canvas's visit and placed there as a
    // child; listing it here too would give its widgets two sets of nodes.
    for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
      nested = t->gameObject().getComponent<Canvas>() != nullptr;
    if (!nested) sorted_.push_back(c);
  }
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer every frame.
  for (std::size_t i = 1; i < sorted_.size(); ++i)
    for (std::size_t j = i; j > 0 && sorted_[j - 1]->sortingOrder > sorted_[j]->sortingOrder; --j)
      std::swap(sorted_[j - 1], sorted_[j]);
  // A higher sortingOrder is visited later, hence drawn later and hit first. Orders 5, 0, 0 are
  // visited as 0, 0, 5, the two equal ones staying in list order.
  for (Canvas* c : sorted_) {
    seenCanvases_.emplace_back(c, c->sortingOrder);
    visit(c->gameObject(), nullptr, -1, kUnclipped, 1, true, true, false);
  }
}

// Walks depth first, parent before children, so nodes_ is in drawing order and a subtree fills one
// unbroken run. Clip, alpha and the flags are passed by value: what one object narrows reaches its
// descendants but not its siblings.
void UiSystem::visit(GameObject& o, const UiPlacement* parentPlacement, int parent, Rect clip, float alpha,
                     bool interactable, bool blocks, bool viewLooks) {
  // One pass over the components finds everything this step needs from the object.
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  Slider* slider = nullptr;
  Toggle* toggle = nullptr;
  Selectable* selectable = nullptr;
  std::uint32_t roles = 0;
  bool control = false;  // takes pointer presses when the groups above allow it
  // Tints are pushed before the object's group is known, since a CanvasGroup may come after the
  // Selectable in the component list. This marks which ones to correct once the loop is done.
  const std::size_t firstTint = tints_.size();
  for (const auto& c : o.components()) {
    const std::uint32_t r = rolesOf(*c);
    // A RectTransform counts while it is alive, even if disabled, so this stands before the
    // enabled check.
    if ((r & kRect) && !rect && c->alive()) rect = static_cast<RectTransform*>(c.get());
    if (!(r & ~kRect) || !c->alive() || !c->isEnabled()) continue;
    roles |= r;
    // Handlers and triggers do not set control, so on their own they never make wantsPointer()
    // true.
    if ((r & kScroll) || ((r & kSelectable) && static_cast<Selectable*>(c.get())->interactable)) control = true;
    if ((r & kSelectable) && !selectable) selectable = static_cast<Selectable*>(c.get());
    if (r & kSelectable)
      if (Graphic* g = static_cast<Selectable*>(c.get())->tintedGraphic())
        tints_.push_back({g, static_cast<Selectable*>(c.get()), true, static_cast<int>(tints_.size())});
    if ((r & kGroup) && !group) group = static_cast<CanvasGroup*>(c.get());
    if ((r & kSlider) && !slider) slider = static_cast<Slider*>(c.get());
    if ((r & kToggle) && !toggle) toggle = static_cast<Toggle*>(c.get());
  }

  if (group) {
    // A NaN or infinite alpha becomes 0 and hides the subtree; 1.5 becomes 1.
    const float a = std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 0.0f;
    // Such a group replaces what came from above instead of combining with it. Under a parent at
    // 0.5, a group at 0.5 gives 0.25 normally and 0.5 when it ignores its parents.
    if (group->ignoreParentGroups) {
      alpha = a;
      interactable = group->interactable;
      blocks = group->blocksRaycasts;
    } else {
      alpha *= a;
      interactable = interactable && group->interactable;
      blocks = blocks && group->blocksRaycasts;
    }
  }
  for (std::size_t i = firstTint; i < tints_.size(); ++i) tints_[i].interactable = interactable;
  // Settled before the wantsPointer_ test, so controls on the panel's own object are left out
  // along with those beneath it.
  if (roles & kPanel)
    if (const FocusPanel* panel = part<FocusPanel>(o); panel && panel->pointerLook)
      viewLooks = playDisplayShown_ = true;
  if (control && interactable && blocks && !viewLooks) wantsPointer_ = true;
  // Placement may move the Transform, so it must run before the watch below copies localPosition;
  // otherwise the layout's own move would look like a change and every check would lay out again.
  const UiPlacement p =
      parentPlacement ? UiLayout::child(*parentPlacement, o, rect) : UiLayout::canvas(o, frame().canvasSize());
  const int index = static_cast<int>(nodes_.size());
  // The clip stored is the inherited one: a mask narrows its children, not itself. The end value
  // covers only this node until the children have been visited.
  nodes_.push_back({&o, o.lifetime(), parent, index + 1, p.worldRect(), clip, alpha, interactable, blocks, roles});
  if (roles & kPanel) panelNodes_.push_back(index);
  Transform& t = o.transform();
  Watch w{&t,
          o.components().size(),
          enabledDigest(o),
          childDigest(t),
          t.localPosition(),
          t.localScale(),
          rect,
          rect ? rect->anchors() : RectAnchors{},
          group,
          group ? groupState(*group) : glm::vec4(0),
          slider,
          {},
          toggle,
          toggle ? toggleState(*toggle) : ControlState{},
          selectable,
          selectable && selectable->interactable};
  watches_.push_back(w);

  // Controls that place or hide parts of themselves, before those parts are laid out.
  if (slider) {
    // Only the slider's own axis is written, the other anchors stay as set. At n = 0.3 the fill
    // spans 0 to 0.3 and the handle sits at 0.3; reversed, the fill spans 0.7 to 1 and the handle
    // sits at 0.7. Parts must lie below the slider in the hierarchy, since parts visited earlier
    // would already be placed at their old anchors.
    const int axis = slider->horizontal() ? 0 : 1;
    const float n = slider->normalizedValue();
    if (RectTransform* fill = slider->fillRect.get()) {
      fill->anchorMin[axis] = slider->reversed() ? 1 - n : 0;
      fill->anchorMax[axis] = slider->reversed() ? 1 : n;
    }
    if (RectTransform* handle = slider->handleRect.get())
      handle->anchorMin[axis] = handle->anchorMax[axis] = slider->reversed() ? 1 - n : n;
  }
  // The watch was pushed with an empty slider state; left so, it would differ at the next check.
  // It is reached by index because watches_ holds a copy of w.
  if (slider) watches_[static_cast<std::size_t>(index)].sliderState = sliderState(*slider);
  // The check mark keeps its node and its place; drawing and hit testing skip it by looking in
  // hidden_.
  if (toggle && !toggle->isOn && toggle->graphic) hidden_.push_back(toggle->graphic.get());

  if (roles & (kMask | kScroll)) clip = clip.intersect(nodes_[static_cast<std::size_t>(index)].rect);
  for (Transform* child : o.transform().children()) {
    GameObject& c = child->gameObject();
    // Testing the child's own flag is enough, as the walk starts at an active canvas and enters
    // active objects only.
    if (!c.activeSelf()) continue;
    visit(c, &p, index, clip, alpha, interactable, blocks, viewLooks);
  }
  // Looked up again by index, because the children's push_back calls may have moved the whole
  // vector.
  nodes_[static_cast<std::size_t>(index)].end = static_cast<int>(nodes_.size());
}

// ---------------------------------------------------------------- hit testing

bool UiSystem::isHidden(const Graphic* g) const {
  // Compares addresses only and reads nothing through them, so an entry whose graphic has since
  // died does no harm here.
  return std::find(hidden_.begin(), hidden_.end(), g) != hidden_.end();
}

// A component that is a Graphic is judged by raycastTarget alone. A label with it off lets the
// pointer through, unless another component on the same object, such as a Button, catches it.
bool UiSystem::isRaycastTarget(const GameObject& o) const {
  for (const auto& c : o.components()) {
    const std::uint32_t r = rolesOf(*c);
    if (!r || !c->alive() || !c->isEnabled()) continue;
    if (r & kGraphic) {
      auto* g = static_cast<const Graphic*>(c.get());
      if (g->raycastTarget && !isHidden(g)) return true;
      continue;
    }
    if (r & (kSelectable | kHandler | kTrigger)) return true;
  }
  return false;
}

// Searches backwards because later nodes are drawn on top. Alpha and interactable play no part: a
// locked or fully faded control still stops the pointer from reaching what lies behind it, and
// only blocksRaycasts lets it pass.
int UiSystem::hitIndex(glm::vec2 p) const {
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& n = nodes_[static_cast<std::size_t>(i)];
    if (!(n.roles & (kGraphic | kSelectable | kHandler | kTrigger))) continue;
    // The lifetime is asked here, before the next line reads through n.object.
    if (!n.blocks || !n.rect.contains(p) || !n.clip.contains(p) || n.life.expired()) continue;
    if (n.object->activeInHierarchy() && isRaycastTarget(*n.object)) return i;
  }
  return -1;
}

// Gives the topmost object itself, which may be just a label inside a button; pressTargetAt()
// climbs from there to the control.
GameObject* UiSystem::hitTest(glm::vec2 p) const {
  const int i = hitIndex(p);
  return i < 0 ? nullptr : nodes_[static_cast<std::size_t>(i)].object;
}

// Climbs from the hit node to the nearest ancestor that takes the role. For a label in a button in
// a scroll view, Press finds the button and Drag the scroll view. A Selectable that is not
// interactable is still returned, so the dispatch can refuse the press instead of handing it to
// something above.
int UiSystem::findTarget(int node, Role role, const PointerEventData& e) const {
  for (int i = node; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
    // Ends the climb, since a callback may have destroyed an ancestor after the layout.
    if (nodes_[static_cast<std::size_t>(i)].life.expired()) return -1;
    const GameObject& o = *nodes_[static_cast<std::size_t>(i)].object;
    if (PointerHandler* h = pointerHandler(o); h && h->acceptsPointer(e)) return i;
    if (role == Role::Press) {
      if (part<Selectable>(o) || part<EventTrigger>(o)) return i;
    } else {
      if (part<Slider>(o) || part<ScrollRect>(o)) return i;
      if (auto* t = part<EventTrigger>(o); t && t->handlesDrag()) return i;
    }
  }
  return -1;
}

// Handlers are asked with an event that carries only the position; its other fields keep their
// defaults.
GameObject* UiSystem::pressTargetAt(glm::vec2 p) const {
  PointerEventData e;
  e.position = p;
  const int hit = hitIndex(p);
  const int t = hit < 0 ? -1 : findTarget(hit, Role::Press, e);
  return t < 0 ? nullptr : nodes_[static_cast<std::size_t>(t)].object;
}

// ---------------------------------------------------------------- pointers

void UiSystem::processPointers(Engine&, Input& input) {
  // A screen with nothing moving is neither laid out again nor hit-tested again.
  const bool changed = layoutIsStale();
  // The dispatch works with indices into nodes_, so a new layout has to come before it. Passing
  // changed on makes it look up the hover again even when the mouse is still.
  if (changed) layout();
  gui_.beginFrame(&input);
  pointerActivity_ = pointers_.process(input, changed);
}

void UiSystem::beginFrame(Engine& engine) {
  if (input_) focus_.process(input_->input(), engine.time().unscaledDeltaTime);
}

// ---------------------------------------------------------------- automation

std::optional<std::string> UiSystem::click(GameObject& o) {
  // Works on the component directly, without a hit test, so a control that is covered or scrolled
  // out of view can be clicked too. Returns nothing on success and the reason as text otherwise.
  Selectable* sel = o.getComponent<Button>();
  if (!sel) sel = o.getComponent<Toggle>();
  if (!sel) return o.path() + " has no Button";
  if (!o.activeInHierarchy()) return o.path() + " is inactive";
  if (!sel->enabled()) return o.path() + ": its " + sel->type().name() + " is disabled";
  if (!sel->interactable) return o.path() + " is not interactable";
  // Asked last: with the control's own flags already ruled out, what remains is a group above it.
  if (!sel->isInteractable()) return o.path() + " is not interactable (a CanvasGroup above it forbids interaction)";
  sel->click();
  return std::nullopt;
}

std::optional<std::string> UiSystem::setSlider(GameObject& o, float value) {
  auto* s = o.getComponent<Slider>();
  if (!s) return o.path() + " has no Slider";
  if (!o.activeInHierarchy()) return o.path() + " is inactive";
  if (!s->enabled()) return o.path() + ": its Slider is disabled";
  if (!s->isInteractable()) return o.path() + " is not interactable";
  // Only NaN and infinities are refused here; the slider's range is not checked at this point.
  if (!std::isfinite(value)) return "a slider value must be a finite number";
  s->setValue(value);
  return std::nullopt;
}

// ---------------------------------------------------------------- drawing

Color UiSystem::tintOf(const Graphic& g) const {
  // The binary search needs tints_ sorted by graphic address, which drawList() does before it asks
  // for a colour.
  auto it =
      std::lower_bound(tints_.begin(), tints_.end(), &g, [](const Tint& t, const Graphic* p) { return t.graphic < p; });
  // The first match returns, so when several Selectables tint one graphic, the one the layout met
  // first decides.
  for (; it != tints_.end() && it->graphic == &g; ++it) {
    const Tint& t = *it;
    const Selectable& s = *t.selectable;
    // The canvas groups above were taken into account by the layout.
    if (!t.interactable || !s.interactable || !s.isActiveAndEnabled()) return s.disabledColor;
    // Pressed wins over hovered, and hovered over focused. A press that turned into a scroll is no
    // longer clickable, so pressedBy() is false and the control drops its pressed colour.
    if (pointers_.pressedBy(s.gameObject()) || focus_.pressing(s.gameObject())) return s.pressedColor;
    if (pointers_.hovered() == &s.gameObject()) return s.highlightedColor;
    if (focus_.visible() && focus_.focused() == &s.gameObject()) return s.selectedColor;
    return s.normalColor;
  }
  // White leaves the graphic's own colour as it is when multiplied.
  return Color{1, 1, 1, 1};
}

// The list is a member rebuilt by each call, so the returned reference shows the new contents
// after the next one.
const std::vector<UiDrawItem>& UiSystem::drawList() {
  // Widgets may have changed since the pointers were handled, so staleness is checked again before
  // drawing.
  if (layoutIsStale()) layout();
  items_.clear();
  // Must follow the layout, which refills tints_. The order field breaks ties, giving a stable
  // result without std::stable_sort.
  std::sort(tints_.begin(), tints_.end(), [](const Tint& a, const Tint& b) {
    return a.graphic != b.graphic ? a.graphic < b.graphic : a.order < b.order;
  });
  const ReferenceFrame& frame = this->frame();
  // The focus frame goes over the focused control and its children, under what is drawn after them.
  std::size_t frameAt = nodes_.size() + 1;
  // With nothing focused, frameAt stays one past the node count and matches neither test below. A
  // focused node 4 with descendants 5 to 7 has end 8, so its frame goes in just before node 8, or
  // after the loop if there are only 8 nodes.
  if (focus_.visible())
    for (const Node& n : nodes_)
      if (n.object == focus_.focused() && !n.life.expired()) frameAt = static_cast<std::size_t>(n.end);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    // Stands before the skip of nodes without a graphic, otherwise the frame would be lost when
    // such a node comes next.
    if (i == frameAt) addFocusFrame();
    const Node& n = nodes_[i];
    const Rect rect = frame.toWindowRect(n.rect);
    // Cuts the huge unclipped rectangle down to a million units each way before it is scaled to
    // the window.
    const Rect clip = frame.toWindowRect(n.clip.intersect(Rect{-1e6f, -1e6f, 2e6f, 2e6f}));
    if (!(n.roles & kGraphic)) continue;
    for (const auto& c : n.object->components()) {
      if (!(rolesOf(*c) & kGraphic) || !c->alive()) continue;
      auto* g = static_cast<const Graphic*>(c.get());
      if (!g->enabled() || isHidden(g)) continue;
      UiDrawItem item;
      item.rect = rect;
      item.clip = clip;
      item.color = multiply(g->color, tintOf(*g));
      item.color.a *= n.alpha;
      // Written as a negated test so that a NaN alpha is dropped too.
      if (!(item.color.a > 0)) continue;
      // Whatever is not text is cast to Image unchecked, so a new kind of Graphic needs its own
      // branch here.
      if (!g->isText()) {
        auto* img = static_cast<const Image*>(g);
        item.kind = UiDrawKind::Image;
        item.sprite = img->sprite;
        item.fillAmount = img->clampedFill();
        item.fillMethod = img->fillMethod;
      } else {
        auto* txt = static_cast<const Text*>(g);
        item.kind = UiDrawKind::Text;
        item.text = txt->text;
        // Sizes of zero or below count as 1 before scaling: size 0 at scale 2 gives 2.
        item.fontSize = static_cast<float>(std::max(1, txt->fontSize)) * frame.scale();
        item.alignment = txt->alignment;
        item.fontStyle = txt->fontStyle;
        item.richText = txt->richText;
      }
      items_.push_back(item);
    }
  }
  // The loop never reaches this index, so a focused subtree that ends the list gets its frame
  // here.
  if (frameAt == nodes_.size()) addFocusFrame();
  // Immediate-mode commands come last, over every canvas.
  const glm::vec2 size = frame.windowSize();
  const Rect whole{0, 0, size.x, size.y};
  for (const auto& c : gui_.commands()) {
    // Commands hold fractions of the window: x = 0.25 in a window 1920 wide starts at 480.
    const Rect r{c.fraction.x * size.x, c.fraction.y * size.y, c.fraction.width * size.x, c.fraction.height * size.y};
    if (c.isButton) {
      UiDrawItem bg;
      bg.rect = r;
      bg.clip = whole;
      bg.color = c.hot ? Color{0.35f, 0.35f, 0.35f, 0.95f} : Color{0.2f, 0.2f, 0.2f, 0.9f};
      // Pushed before the label, so the text is drawn over its background.
      items_.push_back(bg);
    }
    UiDrawItem label;
    label.kind = UiDrawKind::Text;
    label.rect = r;
    label.clip = whole;
    label.text = c.text;
    label.fontSize = 28 * frame.scale();
    label.alignment = c.isButton ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft;
    items_.push_back(label);
  }
  return items_;
}

// Takes rectangle, clip and alpha from the stored node. The focused object is only compared by
// address, and without a panel to give the colour nothing is drawn.
void UiSystem::addFocusFrame() {
  const Node* focused = nullptr;
  for (const Node& n : nodes_)
    if (n.object == focus_.focused()) focused = &n;
  FocusPanel* panel = focus_.panel();
  if (!focused || !panel) return;
  const ReferenceFrame& frame = this->frame();
  constexpr float kOutset = 7;  // reference units around the control
  const Rect r = focused->rect;
  UiDrawItem item;
  // A control of 100 by 40 gets a frame of 114 by 54, starting 7 units before it on both axes.
  item.rect = frame.toWindowRect(Rect{r.x - kOutset, r.y - kOutset, r.width + 2 * kOutset, r.height + 2 * kOutset});
  const Rect clip = focused->clip;
  // The clip grows by the same outset, so a control flush with a mask's edge keeps its whole
  // border.
  item.clip = frame.toWindowRect(
      Rect{clip.x - kOutset, clip.y - kOutset, clip.width + 2 * kOutset, clip.height + 2 * kOutset}.intersect(
          Rect{-1e6f, -1e6f, 2e6f, 2e6f}));
  item.sprite = "frame";
  item.color = panel->focusColor;
  // A slow pulse draws the eye without flicker; real time, so it moves in a paused game too.
  const double t = engine_ ? engine_->time().realtimeSinceStartup : 0.0;
  // The factor swings between 0.6 and 1, once in about 1.6 seconds, and stays at 0.8 without an
  // engine. Multiplying by the node's alpha lets the frame fade with its canvas group.
  item.color.a *= focused->alpha * (0.8f + 0.2f * static_cast<float>(std::sin(t * 4.0)));
  items_.push_back(item);
}

// The kinds the pointer dispatch looks for.
template Selectable* UiSystem::part<Selectable>(const GameObject&) const;
// part() is defined in this source file, so other files can link only to the kinds instantiated in
// this list. A new kind needs a line here and one in roleOf().
template Slider* UiSystem::part<Slider>(const GameObject&) const;
template ScrollRect* UiSystem::part<ScrollRect>(const GameObject&) const;
template EventTrigger* UiSystem::part<EventTrigger>(const GameObject&) const;
template FocusPanel* UiSystem::part<FocusPanel>(const GameObject&) const;

}  // namespace prowl
