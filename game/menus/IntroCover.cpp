// The opening cover of the main menu.
#include "game/menus/IntroCover.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "game/menus/MenuSession.h"

namespace prowl {

void IntroCover::describe(TypeBuilder<IntroCover>& t) {
  t.name("IntroCover");
  t.field("group", &IntroCover::group);
  t.field("bar", &IntroCover::bar);
  t.check([](IntroCover& self, const ReadContext& where) {
    if (!self.group) where.at("group").fail("the cover's canvas group");
  });
}

void IntroCover::onEnable() {
  MenuSession& session = engine().require<MenuSession>();
  if (session.mainMenuShown) {
    gameObject().setActive(false);
    return;
  }
  session.mainMenuShown = true;
  // Presses are read at the start of a frame: from the first one after the menu was drawn under the
  // cover, they reach the menu.
  group->blocksRaycasts = true;
  group->alpha = 1;
}

void IntroCover::update() {
  group->blocksRaycasts = false;
  if (bar && bar->maxValue() > bar->minValue())
    group->alpha = 1 - (bar->value() - bar->minValue()) / (bar->maxValue() - bar->minValue());
}

}  // namespace prowl
