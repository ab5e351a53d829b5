// The minimap widget: a frame of child widgets built once, then icons placed each late update.
#include "packages/minimap/Minimap.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/minimap/MinimapItem.h"
#include "packages/minimap/MinimapSystem.h"

namespace prowl {

namespace {

// Draws a round map out of child widgets and moves them every late update. The first update builds
// the fixed parts; after that the player marker, the item icons and areas, and the legend are
// refreshed in that order. World points pass through mapPosition(), which centres, turns and
// scales them, and icons are then pinned to the rim. Markers form a pool indexed by an item's
// place in the service's list, while the legend keeps three parallel vectors for label, row and
// use. The queries read the state the last update left behind.
constexpr float kPlayerSize = 28;
constexpr float kLegendRow = 30;
constexpr float kLegendFont = 22;
constexpr float kRimInset = 4;  // icons past the range are pinned this far inside the edge
const char* kYouLabel = "You";

const char* spriteOf(MinimapIconShape shape) {
  switch (shape) {
    case MinimapIconShape::Circle:
      return "circle";
    case MinimapIconShape::Triangle:
      return "arrow_up";
    case MinimapIconShape::Square:
      break;
  }
  return "";
}

RectTransform& placeChild(World& world, Transform& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                          glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  GameObject& o = world.createObject(name, &parent);
  auto* r = o.addComponent<RectTransform>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return *r;
}

RectTransform& centred(World& world, Transform& parent, const char* name, glm::vec2 size) {
  return placeChild(world, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
}

// Anchors on opposite corners with a zero size delta make the child fill its parent and follow its
// size.
RectTransform& stretched(World& world, Transform& parent, const char* name) {
  return placeChild(world, parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Image& addImage(GameObject& o, const char* sprite, Color color) {
  auto* image = o.addComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = false;
  return *image;
}

// Compares first, so an unchanged sprite name is not assigned again on each update.
void setSprite(Image& image, const char* sprite) {
  if (image.sprite != sprite) image.sprite = sprite;
}

void setActive(GameObject& o, bool active) {
  if (o.activeSelf() != active) o.setActive(active);
}

}  // namespace

void Minimap::describe(TypeBuilder<Minimap>& t) {
  t.name("Minimap");
  t.field("target", &Minimap::target);
  t.field("range", &Minimap::range);
  t.field("headingUp", &Minimap::headingUp);
  t.field("showLegend", &Minimap::showLegend);
  t.field("backgroundColor", &Minimap::backgroundColor);
  t.field("playerColor", &Minimap::playerColor);
  t.property("heading", &Minimap::heading);
  t.property("shownIcons", &Minimap::shownIcons);
  // scale() divides by the range, so zero would give infinite positions and a negative value would
  // mirror the map.
  t.check([](Minimap& m, const ReadContext& where) {
    if (m.range <= 0) where.fail("a range above 0");
  });
}

void Minimap::awake() {
  // Looked up once; while it is null, lateUpdate() returns before anything is built.
  rect_.reset(getComponent<RectTransform>());
  if (!rect_) engine().log().error("Minimap on " + gameObject().path() + " needs a RectTransform; it shows nothing");
}

// ---- geometry

glm::vec2 Minimap::halfSize() const {
  glm::vec2 size = rect_ ? rect_->size() : glm::vec2(0);
  // One empty axis is enough to replace the whole size. The clamp below keeps each side at least
  // 1, so the disc radius is never under 0.5 and the scale stays above zero for a valid range.
  if (size.x <= 0 || size.y <= 0) size = rect_ ? rect_->sizeDelta : glm::vec2(200);  // before the first layout
  return glm::max(size, glm::vec2(1)) * 0.5f;
}

// The shorter side decides: a 300 by 200 widget has a disc of radius 100.
float Minimap::discRadius() const {
  const glm::vec2 h = halfSize();
  return std::min(h.x, h.y);
}

// With a radius of 100 and a range of 60, one metre is about 1.67 units, so a point 30 m away lies
// 50 units from the centre.
float Minimap::scale() const { return discRadius() / range; }

glm::vec2 Minimap::pinnedToDisc(glm::vec2 at, float iconSize) const {
  // Out of range, the icon waits on the rim in its direction, so the player can still find it.
  const float limit = std::max(discRadius() - iconSize * 0.5f - kRimInset, 0.0f);
  const float d = glm::length(at);
  // For a radius of 100 and an icon of 18 the limit is 100 - 9 - 4 = 87, so (0, 174) becomes (0,
  // 87). The limit is never negative, so d is above zero wherever it divides.
  return d > limit ? at * (limit / d) : at;
}

float Minimap::heading() const {
  if (!target) return 0;
  const glm::vec3 f = target->forward();
  // A target that looks straight up or down has no direction on the ground, so it counts as facing
  // +z.
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0;
  // x goes first so that +z is 0 and +x is 90; facing -x gives -90, which is returned as 270.
  float deg = glm::degrees(std::atan2(f.x, f.z));
  return deg < 0 ? deg + 360 : deg;
}

glm::vec2 Minimap::mapPosition(glm::vec3 world) const {
  // Without a target the map is centred on the world origin.
  const glm::vec3 centre = target ? target->position() : glm::vec3(0);
  const glm::vec2 d{world.x - centre.x, world.z - centre.z};
  glm::vec2 local = d;
  if (headingUp) {
    const float h = glm::radians(heading());
    // Projects the offset on the target's own axes. At heading 90, fwd is (1, 0) and right is (0,
    // -1), so a point 10 m along +x becomes (0, 10), straight up on the map.
    const glm::vec2 fwd{std::sin(h), std::cos(h)};
    const glm::vec2 right{std::cos(h), -std::sin(h)};
    local = {glm::dot(d, right), glm::dot(d, fwd)};
  }
  // The result is not limited to the disc; placeItems() pins icons itself and needs the true
  // position to judge circle areas.
  return local * scale();
}

// ---- building

void Minimap::buildFrame() {
  built_ = true;
  World& world = engine().world();
  Transform& root = transform();
  // Round, so the map reads the same in every direction as it turns with the heading.
  RectTransform& background = centred(world, root, "Background", glm::vec2(2 * discRadius()));
  addImage(background.gameObject(), "circle", backgroundColor);
  background_.reset(&background);

  // Circle areas and icons get separate parents, areas first, so that one item's area does not end
  // up over another item's icon.
  RectTransform& viewport = stretched(world, root, "Viewport");
  viewport.gameObject().addComponent<RectMask>();
  viewport_.reset(&viewport.transform());
  circles_.reset(&stretched(world, viewport.transform(), "Circles").transform());
  icons_.reset(&stretched(world, viewport.transform(), "Icons").transform());

  playerIcon_.reset(&addImage(centred(world, viewport.transform(), "Player", {kPlayerSize, kPlayerSize}).gameObject(),
                              "arrow_up", playerColor));
  headingPointer_.reset(
      &addImage(centred(world, viewport.transform(), "Heading", {10, 10}).gameObject(), "circle", playerColor));
  auto* north = centred(world, viewport.transform(), "North", {40, 40}).gameObject().addComponent<Text>();
  north->text = "N";
  north->fontSize = 24;
  north->fontStyle = FontStyle::Bold;
  north->raycastTarget = false;
  north->color = Color::rgba(1, 1, 1, 0.9f);
  northLabel_.reset(north);

  // Below the map, one row per kind.
  legendRoot_.reset(
      &placeChild(world, root, "Legend", {0, 0}, {1, 0}, {0.5f, 1}, {0, -6}, {0, kLegendRow * 4}).transform());
  // A backdrop under the shown rows, so the small labels read over bright ground and sky.
  RectTransform& backdrop = placeChild(world, *legendRoot_, "Backdrop", {0, 1}, {0.5f, 1}, {0, 1}, {0, 4}, {0, 0});
  addImage(backdrop.gameObject(), "rounded", backgroundColor);
  legendBackdrop_.reset(&backdrop);
  // legendLabels_, legendUsed_ and legendRows_ share one index and must grow together. Index 0 is
  // the player's entry, which is marked used here and not cleared later.
  legendLabels_.push_back(kYouLabel);
  legendUsed_.push_back(true);
  RectTransform& row = placeChild(world, *legendRoot_, "You", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kLegendRow});
  addImage(placeChild(world, row.transform(), "Swatch", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0}, {18, 18}).gameObject(),
           "arrow_up", playerColor);
  auto* text = placeChild(world, row.transform(), "Label", {0, 0}, {1, 1}, {0, 0.5f}, {30, 0}, {-30, 0})
                   .gameObject()
                   .addComponent<Text>();
  text->text = kYouLabel;
  text->fontSize = int(kLegendFont);
  text->alignment = TextAnchor::MiddleLeft;
  text->raycastTarget = false;
  text->color = Color::rgba(1, 1, 1, 1);
  legendRows_.emplace_back(&row.gameObject());
}

// Grows the pool until `slot` exists and never shrinks it. The returned reference holds until the
// pool grows again. The sprite and colour of a new icon are placeholders that placeItems()
// overwrites before showing it.
Minimap::Marker& Minimap::markerAt(std::size_t slot) {
  while (markers_.size() <= slot) {
    World& world = engine().world();
    Marker m;
    m.circle.reset(&addImage(centred(world, *circles_, "Circle", {0, 0}).gameObject(), "ring", Color{}));
    m.icon.reset(&addImage(centred(world, *icons_, "Icon", {0, 0}).gameObject(), "circle", Color{}));
    markers_.push_back(std::move(m));
  }
  return markers_[slot];
}

// The label alone is the key: the first item seen with it fixes the swatch's shape and colour, and
// later items share that row. An item labelled "You" falls on the player's entry.
int Minimap::legendEntry(const MinimapItem& item) {
  for (std::size_t i = 0; i < legendLabels_.size(); ++i)
    if (legendLabels_[i] == item.label) return int(i);
  World& world = engine().world();
  // A first position only; updateLegend() restacks the rows in the same update.
  const float y = -kLegendRow * float(legendRows_.size());
  RectTransform& row = placeChild(world, *legendRoot_, "Entry", {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kLegendRow});
  addImage(placeChild(world, row.transform(), "Swatch", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0}, {16, 16}).gameObject(),
           spriteOf(item.shape), item.iconColor);
  auto* text = placeChild(world, row.transform(), "Label", {0, 0}, {1, 1}, {0, 0.5f}, {30, 0}, {-30, 0})
                   .gameObject()
                   .addComponent<Text>();
  text->text = item.label;
  text->fontSize = int(kLegendFont);
  text->alignment = TextAnchor::MiddleLeft;
  text->raycastTarget = false;
  text->color = Color::rgba(1, 1, 1, 1);
  legendLabels_.push_back(item.label);
  // Starts unused; placeItems() marks it through the returned index.
  legendUsed_.push_back(false);
  legendRows_.emplace_back(&row.gameObject());
  return int(legendLabels_.size() - 1);
}

// ---- the frame

void Minimap::lateUpdate() {
  if (!rect_) return;
  // The steps below use the built widgets without testing them, so this must come first.
  // placeItems() must also precede updateLegend(), which stacks the rows it marked as used.
  if (!built_) buildFrame();
  placePlayer();
  placeItems();
  updateLegend();
}

void Minimap::placePlayer() {
  // Set on every update, so the disc follows a widget that is resized after it was built.
  background_->sizeDelta = glm::vec2(2 * discRadius());
  const float h = glm::radians(heading());
  // The heading: up on a turning map; a pointer ahead of the marker on a north-up one.
  setActive(headingPointer_->gameObject(), !headingUp);
  if (!headingUp)
    headingPointer_->getComponent<RectTransform>()->anchoredPosition = glm::vec2(std::sin(h), std::cos(h)) * 22.0f;
  glm::vec2 north{0, 1};
  // This is world +z after the turn that mapPosition() applies: at heading 90 it is (-1, 0), so
  // the N stands at the left.
  if (headingUp) north = {-std::sin(h), std::cos(h)};
  northLabel_->getComponent<RectTransform>()->anchoredPosition = north * (discRadius() - 20);
  playerIcon_->color = playerColor;
}

void Minimap::placeItems() {
  // Skips the player's entry. The +1 relies on buildFrame() having added it, since the vector
  // would otherwise be empty.
  std::fill(legendUsed_.begin() + 1, legendUsed_.end(), false);
  const float radius = discRadius();
  const float k = scale();
  std::size_t slot = 0;
  if (MinimapSystem* system = MinimapSystem::of(engine())) {
    for (MinimapItem* item : system->items()) {
      // A marker belongs to a place in the list, not to an item. When an earlier item leaves,
      // later ones move to other markers, so everything an item shows is written again here.
      Marker& m = markerAt(slot++);
      m.item = item;
      const glm::vec3 world = item->transform().position();
      const glm::vec2 at = mapPosition(world);

      // A circle area shows only while it lies wholly on the disc: the mask clips to the widget's
      // square, so a part past the rim would show in its corners.
      const bool circle =
          item->circleAreaVisible && item->circleRadius > 0 && glm::length(at) + item->circleRadius * k <= radius;
      // With a radius of 100 and a range of 60, a 12 m area has a radius of 20 units: it shows at
      // 70 units from the centre and is hidden at 85.
      setActive(m.circle->gameObject(), circle);
      if (circle) {
        auto* r = m.circle->getComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = glm::vec2(2 * item->circleRadius * k);
        m.circle->color = item->circleColor;
      }

      setActive(m.icon->gameObject(), item->iconVisible);
      // Comes after the area, which can show without its icon. It also skips the legend, so a
      // hidden icon does not keep a row in use.
      if (!item->iconVisible) continue;
      auto* r = m.icon->getComponent<RectTransform>();
      r->anchoredPosition = pinnedToDisc(at, item->iconSize);
      r->sizeDelta = glm::vec2(item->iconSize);
      setSprite(*m.icon, spriteOf(item->shape));
      m.icon->color = item->iconColor;
      if (showLegend && !item->label.empty()) legendUsed_[std::size_t(legendEntry(*item))] = true;
    }
  }
  // Markers left over from a longer list are hidden, and their item is cleared so iconOf() and
  // circleOf() cannot match an item that has gone.
  for (; slot < markers_.size(); ++slot) {
    markers_[slot].item = nullptr;
    setActive(markers_[slot].icon->gameObject(), false);
    setActive(markers_[slot].circle->gameObject(), false);
  }
}

void Minimap::updateLegend() {
  setActive(legendRoot_->gameObject(), showLegend);
  // Shown rows stack from the top without gaps.
  int row = 0;
  for (std::size_t i = 0; i < legendRows_.size(); ++i) {
    GameObject* o = legendRows_[i].get();
    if (!o) continue;
    setActive(*o, legendUsed_[i]);
    // The row number advances for used entries alone: with entries 0 and 2 used they sit at 0 and
    // -30, and the backdrop becomes 30 * 2 + 8 = 68 high.
    if (legendUsed_[i]) o->getComponent<RectTransform>()->anchoredPosition = {0, -kLegendRow * float(row++)};
  }
  legendBackdrop_->sizeDelta = {0, kLegendRow * float(row) + 8};
}

// ---- queries

RectTransform* Minimap::iconOf(const MinimapItem& item) const {
  // The active test is needed because a marker keeps its item even while that item's icon is
  // hidden.
  for (const Marker& m : markers_)
    if (m.item == &item && m.icon && m.icon->gameObject().activeSelf()) return m.icon->getComponent<RectTransform>();
  return nullptr;
}

RectTransform* Minimap::circleOf(const MinimapItem& item) const {
  for (const Marker& m : markers_)
    if (m.item == &item && m.circle && m.circle->gameObject().activeSelf())
      return m.circle->getComponent<RectTransform>();
  return nullptr;
}

int Minimap::shownIcons() const {
  int n = 0;
  for (const Marker& m : markers_)
    if (m.item && m.icon && m.icon->gameObject().activeSelf()) ++n;
  return n;
}

bool Minimap::legendShows(const std::string& label) const {
  // A label that has never had a row gives false. The player's entry depends on showLegend alone.
  for (std::size_t i = 0; i < legendLabels_.size(); ++i)
    if (legendLabels_[i] == label) return legendUsed_[i] && showLegend;
  return false;
}

}  // namespace prowl
