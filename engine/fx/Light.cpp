// Light fields.
#include "engine/fx/Light.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void Light::describe(TypeBuilder<Light>& t) {
  t.name("Light");
  t.field("color", &Light::color, Color{});
  t.field("intensity", &Light::intensity, 1.0f);
}

}  // namespace prowl
