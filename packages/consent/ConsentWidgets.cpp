// Widget builders for the dialogs.
#include "packages/consent/ConsentWidgets.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace prowl {

namespace {

// Turns placements into widget objects. The first three builders only compute a RectAnchors; the
// others create an object through placed, which copies that placement into a RectTransform, and
// then add the visible components. Button and toggle are put together from the simpler label and
// panel.
GameObject& placed(World& world, Transform& parent, std::string name, const RectAnchors& a) {
  GameObject& o = world.createObject(std::move(name), &parent);
  auto* rt = o.addComponent<RectTransform>();
  rt->anchorMin = a.anchorMin;
  rt->anchorMax = a.anchorMax;
  rt->pivot = a.pivot;
  rt->anchoredPosition = a.anchoredPosition;
  rt->sizeDelta = a.sizeDelta;
  return o;
}

}  // namespace

RectAnchors ConsentWidgets::centered(float width, float height, float x, float y) {
  RectAnchors a;
  a.anchoredPosition = {x, y};
  a.sizeDelta = {width, height};
  return a;
}

// The anchors span the parent's top edge, so the size's x is relative to the parent's width: an
// inset of 40 gives -80, or 1120 in a 1200 wide panel. Upward is positive, hence the negated
// distance.
RectAnchors ConsentWidgets::topRow(float fromTop, float height, float inset) {
  RectAnchors a;
  a.anchorMin = {0, 1};
  a.anchorMax = {1, 1};
  a.pivot = {0.5f, 1};
  a.anchoredPosition = {0, -fromTop};
  a.sizeDelta = {-2 * inset, height};
  return a;
}

RectAnchors ConsentWidgets::stretch() {
  RectAnchors a;
  a.anchorMin = {0, 0};
  a.anchorMax = {1, 1};
  // With the anchors on opposite corners, a zero size means exactly the parent's size.
  a.sizeDelta = {0, 0};
  return a;
}

GameObject& ConsentWidgets::panel(World& world, Transform& parent, std::string name, const RectAnchors& place,
                                  Color color) {
  GameObject& o = placed(world, parent, std::move(name), place);
  o.addComponent<Image>()->color = color;
  return o;
}

Text& ConsentWidgets::label(World& world, Transform& parent, std::string name, std::string text, int fontSize,
                            const RectAnchors& place) {
  GameObject& o = placed(world, parent, std::move(name), place);
  auto* t = o.addComponent<Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->color = Color::rgba(0.1f, 0.1f, 0.12f);
  // Text lets presses through, so a caption does not take them from its button.
  t->raycastTarget = false;
  return *t;
}

Button& ConsentWidgets::button(World& world, Transform& parent, std::string name, std::string caption,
                               const RectAnchors& place, Binding onClick) {
  GameObject& o = placed(world, parent, std::move(name), place);
  auto* image = o.addComponent<Image>();
  image->color = Color::rgba(0.16f, 0.45f, 0.85f);
  auto* b = o.addComponent<Button>();
  b->targetGraphic = image;
  b->onClick.bound.push_back(std::move(onClick));
  Text& t = label(world, o.transform(), "Text", std::move(caption), 30, stretch());
  // Replaces the dark colour label sets, which is meant for the light panels.
  t.color = Color::rgba(1, 1, 1);
  return *b;
}

Toggle& ConsentWidgets::toggle(World& world, Transform& parent, std::string name, bool on, const RectAnchors& place) {
  GameObject& o = placed(world, parent, std::move(name), place);
  auto* background = o.addComponent<Image>();
  background->color = Color::rgba(0.8f, 0.8f, 0.82f);
  // The mark covers 60 percent of the box, so a toggle of 80 gets one of 48.
  GameObject& mark =
      panel(world, o.transform(), "Checkmark", centered(place.sizeDelta.x * 0.6f, place.sizeDelta.y * 0.6f),
            Color::rgba(0.1f, 0.6f, 0.25f));
  // Presses on the mark must reach the background, which belongs to the toggle.
  mark.getComponent<Image>()->raycastTarget = false;
  auto* t = o.addComponent<Toggle>();
  t->targetGraphic = background;
  t->graphic = mark.getComponent<Image>();
  // Setting the starting state is not a player's choice, so no change is reported.
  t->setIsOnWithoutNotify(on);
  return *t;
}

}  // namespace prowl
