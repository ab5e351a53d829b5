// The rectangle of a widget: anchors, pivot, anchored position and size delta in the 1920 x 1080
// reference frame (origin bottom-left, y up). The ui system keeps the object's Transform local
// position at the pivot, relative to the parent's pivot, so code and tweens that move the Transform
// of an awake widget move its anchored position with it. Rotation is not applied to widgets.
#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/input/Rect.h"
#include "engine/ui/RectLayout.h"

namespace prowl {

template <class T>
class TypeBuilder;

class RectTransform : public Component {
 public:
  static void describe(TypeBuilder<RectTransform>& t);

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};

  RectAnchors anchors() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }

  // Placed now (walking up to the canvas), in reference-frame units; empty when not under a canvas.
  Rect worldRect();
  // The size from the last layout.
  glm::vec2 size() const { return size_; }

 protected:
  void awake() override;

 private:
  friend class UiLayout;
  std::optional<glm::vec2> written_;  // the local position the layout wrote last
  glm::vec2 size_{0, 0};
};

}  // namespace prowl
