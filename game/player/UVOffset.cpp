// A scrolling surface texture.
#include "game/player/UVOffset.h"

#include "engine/core/Engine.h"
#include "engine/fx/Water.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void UVOffset::describe(TypeBuilder<UVOffset>& t) {
  t.name("UVOffset");
  t.field("scrollSpeed", &UVOffset::scrollSpeed);
  t.field("scrollY", &UVOffset::scrollY);
}

void UVOffset::onStart() {
  renderer = getComponent<Water>();
  if (!renderer) engine().log().error("UVOffset on " + gameObject().path() + ": no surface on the object to scroll");
}

// Absolute in time rather than added per frame, so the offset never drifts from the clock.
void UVOffset::update() {
  Water* surface = renderer.get();
  if (!surface) return;
  const float d = float(engine().time().time) * scrollSpeed;
  surface->textureOffset = scrollY ? glm::vec2(d, 0.0f) : glm::vec2(0.0f, d);
}

}  // namespace prowl
