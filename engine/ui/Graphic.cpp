// Shared fields of drawn widgets.
#include "engine/ui/Graphic.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void Graphic::describe(TypeBuilder<Graphic>& t) {
  t.name("Graphic");
  t.field("color", &Graphic::color);
}

}  // namespace prowl
