// The mode selection panel's controller.
#include "game/menus/ModeSelectionScript.h"

namespace prowl {

void ModeSelectionScript::describe(TypeBuilder<ModeSelectionScript>& t) { t.name("ModeSelectionScript"); }

}  // namespace prowl
