// Camera lens fields and the main-camera lookup.
#include "engine/fx/Camera.h"

#include "engine/core/World.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Registers the lens fields by name with a check on their values, and finds the main camera by tag
// and state.
void Camera::describe(TypeBuilder<Camera>& t) {
  t.name("Camera");
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("backgroundColor", &Camera::backgroundColor);
  t.check([](Camera& c, const ReadContext& where) {
    // Negated so that NaN, which fails both comparisons, is rejected too; exactly 0 or 180 also
    // fails.
    if (!(c.fieldOfView > 0 && c.fieldOfView < 180))
      where.at("fieldOfView").fail("a field of view above 0 and below 180 degrees");
    if (!(c.nearClipPlane > 0)) where.at("nearClipPlane").fail("a near plane above 0");
    // Equal planes fail as well: near 0.3 with far 0.3 is rejected.
    if (!(c.farClipPlane > c.nearClipPlane)) where.at("farClipPlane").fail("a far plane beyond the near plane");
  });
}

Camera* Camera::main(const World& world) {
  // A tagged object with no usable camera doesn't end the search; the next one is tried.
  for (GameObject* o : world.findAllWithTag("MainCamera"))
    for (Camera* c : o->getComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace prowl
