// The target ring under the animal whose health bar shows.
#include "game/play/TargetRing.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "game/play/GameManager.h"
#include "packages/wildlife/WildAgent.h"

namespace prowl {

// Marks a hunted animal in two ways: a beacon copied for it alone, and one ring, held by the game
// manager, that moves to whichever animal last showed its health bar. The agent's events drive
// both, through listeners that live from onEnable to onDisable.
void TargetRing::describe(TypeBuilder<TargetRing>& t) {
  using R = TargetRing;
  t.name("TargetRing");
  t.field("beaconTemplate", &R::beaconTemplate);
  t.state("gm", &R::gm);
  t.state("beacon", &R::beacon);
  t.op("ShowRing", &R::ShowRing);
  t.op("HideRing", &R::HideRing);
  t.op("StopBeacon", &R::StopBeacon);
}

void TargetRing::onEnable() {
  agent = getComponent<WildAgent>();
  if (!agent) return;
  shownListener = agent->healthBarShown.addListener([this] { ShowRing(); });
  hiddenListener = agent->healthBarHidden.addListener([this] { HideRing(); });
  deathListener = agent->deathEvent.addListener([this] { StopBeacon(); });
}

void TargetRing::onDisable() {
  if (!agent) return;
  // The ids saved in onEnable are needed here; the callbacks capture this object, so they must not
  // outlast its enabled time.
  agent->healthBarShown.removeListener(shownListener);
  agent->healthBarHidden.removeListener(hiddenListener);
  agent->deathEvent.removeListener(deathListener);
}

void TargetRing::onStart() {
  gm = GameManager::instance;
  // Relies on onEnable having found the agent. An animal already dead gets no beacon.
  if (!beaconTemplate || !agent || agent->isDead()) return;
  GameObject& copy = world().instantiate(beaconTemplate->gameObject());
  copy.transform().setParent(&transform());
  copy.transform().setPosition(transform().position());
  copy.setActive(true);
  beacon = copy.getComponent<ParticleSystem>();
  beacon->play();
}

// A dead animal no longer counts, so it is no longer marked.
void TargetRing::StopBeacon() {
  if (beacon) beacon->stop();
}

void TargetRing::ShowRing() {
  // Looked up again because the bar may show before onStart has filled gm.
  if (!gm) gm = GameManager::instance;
  ParticleSystem* ring = gm ? gm->_circleparticles.get() : nullptr;
  if (!ring) return;
  ring->transform().setPosition(transform().position());
  // The parent doubles as the ownership mark that HideRing checks before stopping the ring.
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
