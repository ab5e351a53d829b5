// The target ring under the animal whose health bar shows.
#include "game/play/TargetRing.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "game/play/GameManager.h"
#include "packages/wildlife/WildAgent.h"

namespace prowl {

// Moves one shared ring, held by the game manager, to the animal that last reported its health bar
// as shown. The listeners added on enable call ShowRing and HideRing, and disabling removes them
// by the ids kept from adding. Making the ring a child of the animal lets it follow and also marks
// which animal holds it.
void TargetRing::describe(TypeBuilder<TargetRing>& t) {
  using R = TargetRing;
  t.name("TargetRing");
  t.state("gm", &R::gm);
  t.op("ShowRing", &R::ShowRing);
  t.op("HideRing", &R::HideRing);
}

void TargetRing::onEnable() {
  agent = getComponent<WildAgent>();
  if (!agent) return;
  shownListener = agent->healthBarShown.addListener([this] { ShowRing(); });
  hiddenListener = agent->healthBarHidden.addListener([this] { HideRing(); });
}

void TargetRing::onDisable() {
  if (!agent) return;
  agent->healthBarShown.removeListener(shownListener);
  agent->healthBarHidden.removeListener(hiddenListener);
}

void TargetRing::onStart() { gm = GameManager::instance; }

void TargetRing::ShowRing() {
  // The listeners are added on enable, so the event can come before onStart has set gm.
  if (!gm) gm = GameManager::instance;
  ParticleSystem* ring = gm ? gm->_circleparticles.get() : nullptr;
  if (!ring) return;
  ring->transform().setPosition(transform().position());
  ring->transform().setParent(&transform());
  ring->play();
}

void TargetRing::HideRing() {
  if (!gm) gm = GameManager::instance;
  ParticleSystem* ring = gm ? gm->_circleparticles.get() : nullptr;
  // Only this animal's ring: another one may have taken it since.
  if (ring && ring->transform().parent() == &transform()) ring->stop();
}

}  // namespace prowl
