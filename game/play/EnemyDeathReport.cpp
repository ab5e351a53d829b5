// The kill report and the corpse sequence of a hunted animal.
#include "game/play/EnemyDeathReport.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "game/play/GameManager.h"
#include "game/presentation/AudioScript.h"
#include "packages/minimap/MinimapItem.h"

namespace prowl {

// Carries a hunted animal's death over to the controller and then plays out its corpse.
// onAgentDeath clears the map marks, counts the kill and takes the number of the feeding it began,
// which CorpseSequence waits on before it hides the body. Without a controller nothing is counted
// and a fixed time replaces that wait.
void EnemyDeathReport::describe(TypeBuilder<EnemyDeathReport>& t) {
  using E = EnemyDeathReport;
  t.name("EnemyDeathReport");
  t.state("gm", &E::gm);
  t.state("reports", &E::reports);
}

void EnemyDeathReport::onStart() { gm = GameManager::instance; }

void EnemyDeathReport::onAgentDeath(WildAgent&) {
  if (MinimapItem* item = getComponent<MinimapItem>()) {
    item->hideIcon();
    item->hideCircleArea();
  }
  // An animal that dies before its first frame has not taken the controller yet.
  if (!gm) gm = GameManager::instance;
  ++reports;
  int feeding = 0;
  if (gm) {
    // Raised before the call below, which shows dead and works out alive from it.
    gm->dead += 1;
    gm->EnemykilledMsgFunction();
    feeding = gm->feedingsBegun();
  }
  start(CorpseSequence(feeding));
}

Sequence EnemyDeathReport::CorpseSequence(int feeding) {
  Ref<ParticleSystem> effect = gm ? gm->enemyDeathEffect : Ref<ParticleSystem>();
  if (effect) effect->transform().setPosition(transform().position());
  // For the second feeding begun, feeding is 2, so this body stays until feedingsEnded() reaches
  // 2.
  if (gm)
    co_await until([this, feeding] { return !gm || gm->feedingsEnded() >= feeding; });
  else
    co_await seconds(kCorpseSeconds);
  AudioScript::playIfPresent(&AudioScript::playVanishSound);
  if (effect) gm->start(PlayLater(effect, kEffectDelay));
  gameObject().setActive(false);
}

Sequence EnemyDeathReport::PlayLater(Ref<ParticleSystem> effect, float delay) {
  co_await seconds(delay);
  if (effect) effect->play();
}

}  // namespace prowl
