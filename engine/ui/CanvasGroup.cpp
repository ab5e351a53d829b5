// Canvas groups are read by the ui system while it walks the widget tree.
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
  t.name("CanvasGroup");
  t.field("alpha", &CanvasGroup::alpha, 1.0f);
  t.field("interactable", &CanvasGroup::interactable, true);
  t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts, true);
  t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, false);
}

}  // namespace prowl
