// Agent component: a thin face over the navigation system's crowd.
#include "engine/nav/NavMeshAgent.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Passes an object's movement requests to the navigation system's crowd and reads its path state
// back from there. Enabling registers the agent and disabling removes it. In between, system_ and
// id_ lead to its crowd entry, and crowd() checks both on each request, so queries have a fallback
// answer when the entry is missing.
void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& t) {
  t.name("NavMeshAgent");
  t.field("speed", &NavMeshAgent::speed);
  t.field("acceleration", &NavMeshAgent::acceleration);
  t.field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.field("radius", &NavMeshAgent::radius);
  t.field("height", &NavMeshAgent::height);
  t.property("destination", &NavMeshAgent::destination, [](NavMeshAgent& a, glm::vec3 v) { a.setDestination(v); });
  t.property("remainingDistance", &NavMeshAgent::remainingDistance);
  t.property("hasPath", &NavMeshAgent::hasPath);
  t.property("pathPending", &NavMeshAgent::pathPending);
  t.property("velocity", &NavMeshAgent::velocity);
  t.property("isOnNavMesh", &NavMeshAgent::isOnNavMesh);
  t.property("isActiveAndEnabled", &NavMeshAgent::isActiveAndEnabled);
  t.op("setDestination", &NavMeshAgent::setDestination);
  t.op("warp", &NavMeshAgent::warp);
  t.op("resetPath", &NavMeshAgent::resetPath);
}

// Leaves out angularSpeed, which is not among the values handed to the crowd. setDestination
// compares this snapshot with applied_ to notice edits.
NavAgentParams NavMeshAgent::params() const {
  NavAgentParams p;
  p.speed = speed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.radius = radius;
  p.height = height;
  return p;
}

void NavMeshAgent::onEnable() {
  if (auto* nav = engine().system<NavigationSystem>()) nav->addAgent(*this);
}

// Goes through system_ rather than a fresh lookup, so an agent that was never registered does
// nothing here.
void NavMeshAgent::onDisable() {
  if (system_) system_->removeAgent(*this);
}

// Tests the cheap local state first, then asks the crowd itself, because an id alone does not
// prove that the current crowd still holds this agent.
NavCrowd* NavMeshAgent::crowd() const {
  if (!system_ || !id_) return nullptr;
  NavCrowd* c = system_->crowd();
  return c && c->contains(id_) ? c : nullptr;
}

bool NavMeshAgent::setDestination(glm::vec3 target) {
  NavCrowd* c = crowd();
  if (c && c->isOnMesh(id_)) {
    // Parameters changed this frame count for the path asked now.
    if (!(params() == applied_)) {
      c->setParams(id_, params());
      applied_ = params();
    }
    if (c->setDestination(id_, target)) {
      complained_ = false;
      return true;
    }
  }
  // Logs one refusal, then stays quiet until a request succeeds and clears complained_, so a
  // script that retries every frame does not flood the log.
  if (!complained_) {
    complained_ = true;
    // The order matters: c is dereferenced only after the null test before it has failed.
    const char* why = !system_            ? "the agent is not enabled and active (or navigation is not installed)"
                      : !c                ? "the scene has no navigation mesh"
                      : !c->isOnMesh(id_) ? "the agent is not on the navigation mesh"
                                          : "no navigable point is near the destination";
    engine().log().error("NavMeshAgent on " + gameObject().path() + ": setDestination refused: " + why);
  }
  return false;
}

glm::vec3 NavMeshAgent::destination() const {
  NavCrowd* c = crowd();
  return c ? c->destination(id_) : transform().position();
}

float NavMeshAgent::remainingDistance() const {
  NavCrowd* c = crowd();
  return c ? c->remainingDistance(id_) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::hasPath() const {
  NavCrowd* c = crowd();
  return c && c->hasPath(id_);
}

bool NavMeshAgent::pathPending() const {
  NavCrowd* c = crowd();
  return c && c->pathPending(id_);
}

glm::vec3 NavMeshAgent::velocity() const {
  NavCrowd* c = crowd();
  return c ? c->velocity(id_) : glm::vec3(0.0f);
}

bool NavMeshAgent::isOnNavMesh() const {
  NavCrowd* c = crowd();
  return c && c->isOnMesh(id_);
}

// The crowd moves first, so a refusal leaves the transform untouched. The object then takes the
// crowd's position, which can differ from the argument.
bool NavMeshAgent::warp(glm::vec3 position) {
  NavCrowd* c = crowd();
  if (!c) return false;
  if (!c->warp(id_, position)) return false;
  transform().setPosition(c->position(id_));
  // Must follow setPosition, or it would record the version from before this move.
  seenVersion_ = transform().worldVersion();
  return true;
}

void NavMeshAgent::resetPath() {
  if (NavCrowd* c = crowd()) c->resetPath(id_);
}

}  // namespace prowl
