// The game's addition to a hunted animal's death: the kill report to the gameplay controller, then
// the corpse, which stays while the cat feeds on it and vanishes in the death effect.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/wildlife/DeathAddition.h"

namespace prowl {

class GameManager;
class ParticleSystem;

class EnemyDeathReport : public Behaviour, public DeathAddition {
 public:
  static void describe(TypeBuilder<EnemyDeathReport>& t);

  void onAgentDeath(WildAgent& agent) override;

  // Without a controller to feed on it, the body lies this long.
  static constexpr float kCorpseSeconds = 3.0f;
  static constexpr float kEffectDelay = 0.1f;

 protected:
  void onStart() override;

 private:
  // `feeding`: the controller's feeding on this body; the body stays until it has ended.
  Sequence CorpseSequence(int feeding);
  // Owned by the controller, so that it outlives the corpse it was scheduled for.
  static Sequence PlayLater(Ref<ParticleSystem> effect, float delay);

  Ref<GameManager> gm;
  int reports = 0;
};

}  // namespace prowl
