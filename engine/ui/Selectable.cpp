// Controls: interaction rules shared by buttons, toggles and sliders.
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

// Decides whether a control may be operated, which graphic shows its state, and what happens to a
// press when it is switched off. The answer is worked out on each call from the control and its
// ancestors, so a change in a canvas group counts at once.
void Selectable::describe(TypeBuilder<Selectable>& t) {
  t.name("Selectable");
  t.field("interactable", &Selectable::interactable);
  t.field("targetGraphic", &Selectable::targetGraphic);
  t.field("normalColor", &Selectable::normalColor);
  t.field("highlightedColor", &Selectable::highlightedColor);
  t.field("pressedColor", &Selectable::pressedColor);
  t.field("disabledColor", &Selectable::disabledColor);
  t.field("selectedColor", &Selectable::selectedColor);
  t.field("navigation", &Selectable::navigation);
  t.property("isInteractable", [](const Selectable& s) { return s.isInteractable(); });
}

bool Selectable::isInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // The walk starts at the control's own object. A disabled group is passed over together with its
  // ignoreParentGroups; an enabled one must allow interaction itself before that flag can end the
  // walk and shut out the groups above.
  for (Transform* t = &transform(); t; t = t->parent()) {
    auto* g = t->gameObject().getComponent<CanvasGroup>();
    if (g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

Graphic* Selectable::tintedGraphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return getComponent<Graphic>();
}

void Selectable::onDisable() {
  // A control switched off while pressed must not click when the finger lifts.
  if (auto* ui = engine().system<UiSystem>()) ui->forgetPresses(gameObject());
}

}  // namespace prowl
