// The cut-scene's scripted run.
#include "game/ai/TigerMovementCutScene.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

namespace {
// Drives a scripted run on another object, `player`, through its agent and animator. onStart looks
// both up, StartRuning sets the pose, destination and speed, and update drops the pose near the
// target.
constexpr float kRunSpeed = 7.0f;
constexpr float kArrivalDistance = 1.0f;
}  // namespace

void TigerMovementCutScene::describe(TypeBuilder<TigerMovementCutScene>& t) {
  using C = TigerMovementCutScene;
  t.name("TigerMovementCutScene");
  t.field("player", &C::player);
  t.field("target", &C::target);
  t.state("anim", &C::anim);
  t.state("agent", &C::agent);
  t.op("StartRuning", &C::StartRuning);
}

void TigerMovementCutScene::onStart() {
  // Without a player both references stay null, and the null checks in StartRuning and update then
  // skip their work.
  if (!player) {
    engine().log().error("TigerMovementCutScene on " + gameObject().path() + " has no player to run");
    return;
  }
  agent = player->getComponent<NavMeshAgent>();
  anim = player->getComponent<Animator>();
}

void TigerMovementCutScene::StartRuning() {
  if (anim) anim->setBool("Run", true);
  if (!agent) return;
  if (target) agent->setDestination(target->position());
  agent->speed = kRunSpeed;
  agent->stoppingDistance = kArrivalDistance;
}

void TigerMovementCutScene::update() {
  // The threshold is the 1 unit that StartRuning wrote to the agent.
  if (agent && agent->isActiveAndEnabled() && agent->remainingDistance() < agent->stoppingDistance && anim)
    anim->setBool("Run", false);
}

}  // namespace prowl
