// A button switched off by a stored flag.
#include "game/presentation/OnEnableDisableButton.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Button.h"

namespace prowl {

// Polls the stored flag on each update and switches the button off once it reads 1. Nothing here
// switches it back on, even if the flag changes later.
void OnEnableDisableButton::describe(TypeBuilder<OnEnableDisableButton>& t) {
  t.name("OnEnableDisableButton");
  t.field("prefVariable", &OnEnableDisableButton::prefVariable);
}

void OnEnableDisableButton::update() {
  if (engine().require<StoreSystem>().store().getInt(prefVariable) != 1) return;
  if (Button* button = getComponent<Button>()) button->interactable = false;
}

}  // namespace prowl
