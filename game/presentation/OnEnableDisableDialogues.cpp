// A dialogue hidden by a stored flag.
#include "game/presentation/OnEnableDisableDialogues.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"

namespace prowl {

// Polls the stored flag on each update, so an open dialogue closes as soon as the flag becomes 1,
// and one reactivated later closes again.
void OnEnableDisableDialogues::describe(TypeBuilder<OnEnableDisableDialogues>& t) {
  t.name("OnEnableDisableDialogues");
  t.field("prefVariable", &OnEnableDisableDialogues::prefVariable);
}

void OnEnableDisableDialogues::update() {
  if (engine().require<StoreSystem>().store().getInt(prefVariable) == 1) gameObject().setActive(false);
}

}  // namespace prowl
