// The health bar drawn in the world.
#include "game/ai/WorldHealthBar.h"

#include <algorithm>

#include "engine/model/ModelRenderer.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace prowl {

void WorldHealthBar::describe(TypeBuilder<WorldHealthBar>& t) {
  using W = WorldHealthBar;
  t.name("WorldHealthBar");
  t.field("slider", &W::slider);
  t.field("filler", &W::filler);
  t.field("fill", &W::fill);
}

void WorldHealthBar::onStart() {
  if (fill) width_ = fill->transform().localScale().x;
}

void WorldHealthBar::lateUpdate() {
  if (!slider || !fill) return;
  if (filler) fill->color = filler->color;
  const float n = slider->normalizedValue();
  if (n == shown_) return;
  shown_ = n;
  Transform& t = fill->transform();
  const glm::vec3 scale = t.localScale();
  const glm::vec3 at = t.localPosition();
  // A sliver stays at zero so the bar never collapses to a degenerate box.
  t.setLocalScale({std::max(width_ * n, 0.001f), scale.y, scale.z});
  t.setLocalPosition({-0.5f * width_ * (1 - n), at.y, at.z});
}

}  // namespace prowl
