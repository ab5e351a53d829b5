// The objective panel's goal text.
#include "game/play/ObjectiveText.h"

#include <algorithm>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/presentation/TypeWriterTextEffects.h"
#include "packages/minimap/MinimapItem.h"

namespace prowl {

void ObjectiveText::describe(TypeBuilder<ObjectiveText>& t) {
  t.name("ObjectiveText");
  // Ignores the component it is called on and builds the text afresh from the current controller;
  // with no controller the result is an empty string.
  t.op("Goal", [](ObjectiveText&) { return GameManager::instance ? Goal(*GameManager::instance) : std::string(); });
}

// Runs after the controller's own start step, which picks the mode and the level.
// A type-writer on the same object types the goal out instead of it showing at once.
void ObjectiveText::onStart() {
  if (!GameManager::instance) return;
  const std::string goal = Goal(*GameManager::instance);
  // The type-writer takes precedence, so the label is not written directly when both are present;
  // with neither component the goal is dropped.
  if (auto* typed = getComponent<TypeWriterTextEffects>()) {
    typed->fullText = goal;
  } else if (Text* text = getComponent<Text>()) {
    text->text = goal;
  }
}

// Tries the modes in turn; a mode whose level, container or animal is missing falls through to the
// general sentence at the end.
std::string ObjectiveText::Goal(const GameManager& gm) {
  const int mode = StateOf(gm, "modeno");
  const int level = StateOf(gm, "currentLevel");
  // The level is a zero-based index, checked against both ends before use; level 0 is shown as
  // "Level 1".
  if (mode == 2 && level >= 0 && level < static_cast<int>(gm.levels.size())) {
    const auto& animals = gm.levels[static_cast<std::size_t>(level)].enemies;
    const bool one = animals.size() == 1;
    const std::string count = one ? "the animal" : "all " + std::to_string(animals.size()) + " animals";
    return "Level " + std::to_string(level + 1) + ": hunt " + count + " of this ground - " + Census(animals) +
           ". Sprint to catch " + (one ? "it" : "them") + " and bite when close.";
  }
  if (mode == 1 && gm.FreeModeLevels) {
    std::vector<Ref<GameObject>> animals;
    for (std::size_t i = 0; i < gm.FreeModeLevels->transform().childCount(); ++i)
      animals.emplace_back(&gm.FreeModeLevels->transform().child(i)->gameObject());
    return "Free hunt: hunt all " + std::to_string(animals.size()) + " animals of the open ground - " +
           Census(animals) + ".";
  }
  // Modes 3 to 6 map to entries 0 to 3, so mode 5 reads entry 2. The size test must come before
  // the entry is read.
  if (mode >= 3 && mode <= 6 && static_cast<std::size_t>(mode - 3) < gm.specialEnemies.size() &&
      gm.specialEnemies[static_cast<std::size_t>(mode - 3)])
    return "Special hunt: track down the " + KindOf(*gm.specialEnemies[static_cast<std::size_t>(mode - 3)]) +
           " and bring it down. It is bigger and tougher than any other.";
  return "Roam the hunting ground.";
}

// The controller keeps its mode and level private; its description reads them as automation does.
int ObjectiveText::StateOf(const GameManager& gm, const char* field) {
  // The lookup is by name at run time, so a name the description doesn't register reads as 0, and
  // a mode of 0 yields the general sentence.
  const FieldInfo* f = gm.type().findField(field);
  return f ? f->get(gm).get<int>() : 0;
}

// Tallies animals by kind in order of first appearance, skipping null references; an empty list
// gives an empty string.
std::string ObjectiveText::Census(const std::vector<Ref<GameObject>>& animals) {
  std::vector<std::pair<std::string, int>> kinds;
  for (const Ref<GameObject>& a : animals) {
    if (!a) continue;
    const std::string kind = KindOf(*a);
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == kind; });
    if (it == kinds.end())
      kinds.emplace_back(kind, 1);
    else
      ++it->second;
  }
  std::string out;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Three kinds join as "2 A, 1 B and 3 C": only the last gets " and ".
    if (i > 0) out += i + 1 == kinds.size() ? " and " : ", ";
    out += std::to_string(kinds[i].second) + " " + kinds[i].first;
  }
  return out;
}

// Census groups by this exact string, so animals sharing a minimap label count as one kind even if
// their object names differ.
std::string ObjectiveText::KindOf(const GameObject& animal) {
  if (const MinimapItem* item = animal.getComponent<MinimapItem>(); item && !item->label.empty()) return item->label;
  return animal.name();
}

}  // namespace prowl
