// Buttons.
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void Button::describe(TypeBuilder<Button>& t) {
  t.name("Button");
  t.base<Selectable>();
  t.field("onClick", &Button::onClick);
}

// Needs a working engine(), since the list is raised with the engine's log as its argument.
void Button::click() { onClick.raise(engine().log()); }

}  // namespace prowl
