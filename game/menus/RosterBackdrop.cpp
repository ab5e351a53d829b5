// The main menu's backdrop follows the selected big cat.
#include "game/menus/RosterBackdrop.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "game/menus/AnimalSelectionScript.h"
#include "game/play/PrefKeys.h"

namespace prowl {

void RosterBackdrop::describe(TypeBuilder<RosterBackdrop>& t) {
  t.name("RosterBackdrop");
  t.field("roster", &RosterBackdrop::roster);
  t.property("shownIndex", &RosterBackdrop::shownIndex);
}

int RosterBackdrop::shownIndex() const {
  const int count = roster ? static_cast<int>(roster->Animals.size()) : 0;
  const int selected = PrefKeys::kSelectedAnimal.get(engine().require<StoreSystem>().store()) - 1;
  return std::clamp(selected, 0, std::max(count - 1, 0));
}

// The menu opens on the chosen cat, not on a glide to it from wherever the scene put the rig.
void RosterBackdrop::onStart() {
  if (roster) roster->moveCameraToward(shownIndex(), 1.0f / AnimalSelectionScript::kCameraFollowRate);
}

void RosterBackdrop::update() {
  if (roster && !roster->isActiveAndEnabled()) roster->moveCameraToward(shownIndex(), engine().time().deltaTime);
}

}  // namespace prowl
