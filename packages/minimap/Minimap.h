// A round top-down map widget: put it on a RectTransform under a canvas. It centres on `target`,
// places every visible minimap item's icon and circle area by its position relative to the target
// (icons out of range wait on the rim), shows the target's heading and a legend of the item labels. It builds its own
// child widgets, so a CanvasGroup on it or above it fades the whole map.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class GameObject;
class Image;
class MinimapItem;
class RectTransform;
class Text;
class Transform;

class Minimap : public Behaviour {
 public:
  static void describe(TypeBuilder<Minimap>& t);

  Ref<Transform> target;  // usually the player
  float range = 60;       // m from the centre to the rim of the map's disc
  // True: the map turns so the target's heading points up. False: north (+z) is up and a pointer
  // on the player's marker shows the heading.
  bool headingUp = true;
  bool showLegend = true;
  Color backgroundColor = Color::rgba(0.08f, 0.12f, 0.08f, 0.75f);
  Color playerColor = Color::rgba(1, 0.9f, 0.3f, 1);

  // Map units (reference frame) from the map's centre, y up, for a world point; what the icons use.
  glm::vec2 mapPosition(glm::vec3 world) const;
  // The target's heading in degrees, 0 along +z, positive toward +x.
  float heading() const;
  // The icon of an item as placed by the last late update; null while it is not shown.
  RectTransform* iconOf(const MinimapItem& item) const;
  RectTransform* circleOf(const MinimapItem& item) const;
  int shownIcons() const;
  // The legend's labels in the order first seen, and whether one is shown now (an item with that
  // label is on the map). The player's own entry comes first and is always shown.
  const std::vector<std::string>& legend() const { return legendLabels_; }
  bool legendShows(const std::string& label) const;

 protected:
  void awake() override;
  void lateUpdate() override;

 private:
  struct Marker {
    const MinimapItem* item = nullptr;
    Ref<Image> icon;
    Ref<Image> circle;
  };

  float scale() const;  // map units per metre
  glm::vec2 halfSize() const;
  float discRadius() const;  // the map's disc fills the nearer sides of its rectangle
  glm::vec2 pinnedToDisc(glm::vec2 at, float iconSize) const;
  void buildFrame();
  Marker& markerAt(std::size_t slot);
  void placeItems();
  void placePlayer();
  void updateLegend();
  int legendEntry(const MinimapItem& item);

  std::vector<Marker> markers_;
  std::vector<std::string> legendLabels_;
  std::vector<Ref<GameObject>> legendRows_;
  std::vector<bool> legendUsed_;
  Ref<RectTransform> rect_;
  Ref<RectTransform> background_;
  Ref<Transform> viewport_;
  Ref<Transform> circles_;
  Ref<Transform> icons_;
  Ref<Transform> legendRoot_;
  Ref<RectTransform> legendBackdrop_;
  Ref<Image> playerIcon_;
  Ref<Image> headingPointer_;
  Ref<Text> northLabel_;
  bool built_ = false;
};

}  // namespace prowl
