// Closing a panel from a button.
#include "game/play/HideObject.h"

#include "engine/core/GameObject.h"

namespace prowl {

void HideObject::Hide() { gameObject().setActive(false); }

}  // namespace prowl
