// Canvas groups are read by the ui system while it walks the widget tree.
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
  t.name("CanvasGroup");
  t.field("alpha", &CanvasGroup::alpha);
  t.field("interactable", &CanvasGroup::interactable);
  t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace prowl
