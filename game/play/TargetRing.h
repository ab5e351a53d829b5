// The game's other addition to a hunted animal: while its health bar shows, the target ring sits
// under it and plays.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class GameManager;
class WildAgent;

class TargetRing : public Behaviour {
 public:
  static void describe(TypeBuilder<TargetRing>& t);

  void ShowRing();
  void HideRing();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  Ref<GameManager> gm;
  Ref<WildAgent> agent;
  int shownListener = 0;
  int hiddenListener = 0;
};

}  // namespace prowl
