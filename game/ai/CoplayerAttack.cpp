// The companion's fight.
#include "game/ai/CoplayerAttack.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeBuilder.h"
#include "game/ai/NavmeshMovement.h"
#include "game/player/ThirdPersonController.h"

namespace prowl {

namespace {
constexpr float kAttackInterval = 2.0f;
constexpr float kRunSpeed = 2.0f;
constexpr float kFightingDistance = 3.0f;
}  // namespace

void CoplayerAttack::describe(TypeBuilder<CoplayerAttack>& t) {
  using C = CoplayerAttack;
  t.name("CoplayerAttack");
  t.state("anim", &C::anim);
  t.state("agent", &C::agent);
  t.state("canAttack", &C::canAttack);
  t.state("enemy", &C::enemy);
  t.state("controller", &C::controller);
  t.state("attacktime", &C::attacktime);
  t.op("AttackAIFunction", &C::AttackAIFunction);
  t.op("CoPlayerDamage", &C::CoPlayerDamage);
}

void CoplayerAttack::onStart() {
  anim = getComponent<Animator>();
  agent = getComponent<NavMeshAgent>();
  agentSpeedId = Animator::stringToHash("AgentSpeed");
}

void CoplayerAttack::update() {
  // A body is no longer worth the fight: the companion goes back to the player (or, on the next
  // contact step, to another living animal in reach).
  if (enemy && enemy->dead) ReleaseEnemy();
  // The walk and run poses follow the agent while it moves the companion; the controller's own
  // speed says nothing then, its mover being off.
  if (!anim) return;
  const bool moving = agent && agent->isActiveAndEnabled();
  anim->setFloat(agentSpeedId, moving ? glm::length(agent->velocity()) : 0.0f);
}

void CoplayerAttack::onTriggerStay(Collider& other) {
  // The animal's body counts, not the volume in which it notices the player: the companion's own
  // volume alone decides how near an animal must come.
  if (other.isTrigger()) return;
  GameObject& obj = other.gameObject();
  if (obj.tag() != "Enemy") return;
  auto* animal = obj.getComponent<NavmeshMovement>();
  if (!animal) return;
  if (animal->dead) {
    // A body is no target; the companion only joins the player's meal beside it.
    const ThirdPersonController* leader = ThirdPersonController::instance.get();
    if (leader && leader->canEat && anim) anim->setTrigger("Eating");
    return;
  }
  enemy = animal;
  controller = getComponent<CharacterController>();
  canAttack = true;
  AttackAIFunction(&obj);
}

void CoplayerAttack::onTriggerExit(Collider& other) {
  if (other.isTrigger() || other.gameObject().tag() != "Enemy") return;
  ReleaseEnemy();
}

void CoplayerAttack::ReleaseEnemy() {
  if (!controller) controller = getComponent<CharacterController>();
  if (controller) controller->setEnabled(true);
  if (agent) agent->setEnabled(false);
  canAttack = false;
  enemy = nullptr;
}

void CoplayerAttack::AttackAIFunction(GameObject* obj) {
  // Without an agent to hand the movement to, the companion keeps following instead of freezing.
  if (!obj || !enemy || !agent) return;
  if (enemy->dead) {
    ReleaseEnemy();
    return;
  }
  if (controller) controller->setEnabled(false);
  agent->setEnabled(true);
  agent->speed = kRunSpeed;
  agent->stoppingDistance = kFightingDistance;
  agent->setDestination(obj->transform().position());

  if (!(agent->remainingDistance() < agent->stoppingDistance)) return;

  agent->speed = 0;
  engine().log().info("coplayer is in position");
  if (canAttack && attacktime <= 0) {
    attacktime = kAttackInterval;
    if (anim) anim->setTrigger("Attack");
    engine().log().info("coplayer is attackings");
  } else {
    attacktime -= engine().time().fixedDeltaTime;
  }
}

void CoplayerAttack::CoPlayerDamage() {
  // A swipe that comes after its animal died lands on nothing.
  if (enemy && !enemy->dead) enemy->SimpleDamage(1);
}

}  // namespace prowl
