// Light fields.
#include "engine/fx/Light.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Registers the light's fields by name and adds a check that bounds intensity and range, whatever
// the light type.
void Light::describe(TypeBuilder<Light>& t) {
  t.name("Light");
  t.field("lightType", &Light::lightType);
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("range", &Light::range);
  t.check([](Light& l, const ReadContext& where) {
    // Negated so that NaN fails too; intensity 0 passes, while range 0 doesn't.
    if (!(l.intensity >= 0 && l.intensity <= 1000)) where.at("intensity").fail("an intensity from 0 to 1000");
    if (!(l.range > 0 && l.range <= 10000)) where.at("range").fail("a range above 0 and at most 10000 metres");
  });
}

}  // namespace prowl
