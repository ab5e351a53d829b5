// The wandering, flight, hit and death steps that the game's navigation-mesh animals share.
#include "game/ai/NavAnimal.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshConfig.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/play/GameManager.h"
#include "game/play/HealthBarScript.h"

namespace prowl {

namespace {
constexpr float kPause = 3.0f;
constexpr float kHitDelay = 0.7f;
constexpr float kAfterDeathClip = 0.7f;
constexpr float kFleeAcceleration = 10.0f;
}  // namespace

void NavAnimal::prepare() {
  healthbar = gameObject().getComponentInChildren<HealthBarScript>();
  anim = getComponent<Animator>();
  animspeed = Animator::stringToHash("speed");
  if (anim) anim->setFloat(animspeed, 0.5f);
  agent = getComponent<NavMeshAgent>();
  // Requested before the speeds are stored below, which is harmless because goTo sets only a
  // destination and leaves speed and acceleration alone.
  goTo(NavmeshLocation(radius));
  if (agent) {
    // The pause zeroes the agent's speed and acceleration and a flight raises them, so these
    // copies are what wandering is restored from.
    agentSpeed = agent->speed;
    agentacce = agent->acceleration;
  }
  currenthealth = maxhealth;
  if (healthbar) healthbar->SetMaxHealth(maxhealth);
}

glm::vec3 NavAnimal::NavmeshLocation(float radius) {
  // The mesh lookup may move this point by up to the radius again, so with a radius of 10 the
  // destination can lie nearly 20 from the animal.
  const glm::vec3 around = engine().random().insideUnitSphere() * radius + transform().position();
  const NavigationSystem* nav = engine().system<NavigationSystem>();
  if (nav)
    if (auto hit = nav->samplePosition(around, radius, kWalkableAreaMask)) return hit->position;
  return glm::vec3(0.0f);
}

void NavAnimal::checkState() {
  if (dead || !agent) return;
  // The isReached latch lets one arrival start one pause; without it every frame spent within the
  // stopping distance would start another wait(). The comparison is strict, so a stopping distance
  // of 0 never counts as arrival.
  if (agent->stoppingDistance > agent->remainingDistance() && !isReached) {
    isReached = true;
    if (anim) anim->setFloat(animspeed, 0.0f);
    agent->speed = 0;
    agent->acceleration = 0;
    running = false;
    start(wait());
  }
}

Sequence NavAnimal::wait() {
  co_await seconds(kPause);
  // A flight that began during the pause keeps its speed.
  if (agent && (!anim || anim->getFloat("speed") <= 0.5f) && !running) {
    agent->speed = agentSpeed;
    agent->acceleration = agentacce;
    if (anim) anim->setFloat(animspeed, 0.5f);
  }
  if (agentActive()) goTo(NavmeshLocation(radius));
  isReached = false;
}

void NavAnimal::Running() {
  running = true;
  goTo(NavmeshLocation(radius));
  if (agent) {
    // Built from the stored speed, not the current one, so repeated flights don't add up: 3
    // authored plus 1 gives 4 each time.
    agent->speed = runningSpeed + agentSpeed;
    agent->acceleration = agentacce + kFleeAcceleration;
  }
  if (anim) anim->setFloat(animspeed, 1.0f);
  isReached = false;
}

void NavAnimal::SimpleDamage(int32_t i) { start(waitfordamage(i == 1 ? damage : damage * 2)); }

void NavAnimal::PlayerBite(int32_t i) { start(waitfordamage(i == 1 ? damage : damage * 2, true)); }

Sequence NavAnimal::waitfordamage(int32_t damage, bool byPlayer) {
  if (anim) anim->setTrigger("hit");
  co_await seconds(kHitDelay);
  // Hits overlap, since each runs its own sequence. With 10 health left, two hits of 10 inside the
  // delay both subtract, but the dead flag lets only the first go through the death steps.
  currenthealth -= damage;
  if (healthbar) healthbar->SetHealth(currenthealth);
  if (currenthealth <= 0 && !dead) {
    onDying();
    // From here checkState returns early, so no new pause begins on the body.
    dead = true;
    currenthealth = 0;
    if (agent) {
      agent->speed = 0;
      agent->setEnabled(false);
    }
    start(waitfordeath());
    // A herd animal counts toward no level, but the cat that killed it eats.
    if (byPlayer)
      if (GameManager* gm = GameManager::instance.get()) gm->FeedOnHerdKill();
  }
}

Sequence NavAnimal::waitfordeath() {
  if (anim) anim->setTrigger("death");
  if (healthbar) healthbar->gameObject().setActive(false);
  // The clip playing now: the death state itself starts at the animator's next advance.
  const float len = anim ? anim->currentClipLength() : 0.0f;
  char line[48];
  std::snprintf(line, sizeof line, "Animation time%g", len);
  engine().log().info(line);
  // A clip of 1.2 s gives a wait of 1.9 s; without an animator only the fixed 0.7 s remains.
  co_await seconds(len + kAfterDeathClip);
  layOutBody();
  if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
}

void NavAnimal::goTo(glm::vec3 point) {
  if (agentActive()) agent->setDestination(point);
}

bool NavAnimal::agentActive() const { return agent && agent->enabled() && agent->gameObject().activeInHierarchy(); }

}  // namespace prowl
