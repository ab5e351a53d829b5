// The objective panel's goal in words: what to hunt in this mode and level, written once the
// gameplay controller has set the level up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class GameManager;

class ObjectiveText : public Behaviour {
 public:
  static void describe(TypeBuilder<ObjectiveText>& t);

  // The goal for the controller's current mode and level.
  static std::string Goal(const GameManager& gm);

 protected:
  void onStart() override;

 private:
  // "2 Deer and 1 Boar": the animals grouped by their minimap label (or name), in first-seen order.
  static std::string Census(const std::vector<Ref<GameObject>>& animals);
  static std::string KindOf(const GameObject& animal);
  static int StateOf(const GameManager& gm, const char* field);
};

}  // namespace prowl
