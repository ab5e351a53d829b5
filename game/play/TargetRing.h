// The game's other addition to a hunted animal: a beacon of its own rises from it while it lives,
// so the animals that count stand out from the herds at a distance; and while its health bar shows,
// the target ring sits under it and plays.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class GameManager;
class ParticleSystem;
class WildAgent;

class TargetRing : public Behaviour {
 public:
  static void describe(TypeBuilder<TargetRing>& t);

  Ref<ParticleSystem> beaconTemplate;  // a template object of the scene; none leaves the animal unmarked

  void ShowRing();
  void HideRing();
  void StopBeacon();

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  Ref<GameManager> gm;
  Ref<WildAgent> agent;
  Ref<ParticleSystem> beacon;  // the animal's own live copy of beaconTemplate
  int shownListener = 0;
  int hiddenListener = 0;
  int deathListener = 0;
};

}  // namespace prowl
