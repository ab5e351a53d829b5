// What the game's own navigation-mesh animals share: wandering between random navigable points
// with a pause at each, the flight, hits that land after a flinch, death and the body left behind.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Animator;
class HealthBarScript;
class NavMeshAgent;

class NavAnimal : public Behaviour {
 public:
  // One hit: `damage` when i is 1, twice that for any other value.
  void SimpleDamage(int32_t i);
  // The player's bite, a hit like SimpleDamage's; when it kills, the cat feeds on the body.
  void PlayerBite(int32_t i);

 protected:
  Ref<HealthBarScript> healthbar;

 public:
  float runningSpeed = 1;  // added to the agent's own speed while fleeing
  bool dead = false;
  int32_t maxhealth = 0;
  int32_t damage = 0;  // per ordinary hit

 protected:
  Ref<NavMeshAgent> agent;
  Ref<Animator> anim;

 public:
  float radius = 0;  // of the random destination search and of the mesh lookup

 protected:
  bool isReached = false;  // arrived; a pause is under way
  bool running = false;
  float agentSpeed = 0;  // as authored
  float agentacce = 0;
  int32_t animspeed = 0;  // hash of "speed"
  int32_t currenthealth = 0;

  // The shared fields in declaration order; each kind describes its own after them.
  template <class T>
  static void describeShared(TypeBuilder<T>& t);

  // The start step shared by every kind: health bar, animator, first destination, authored speeds.
  void prepare();
  glm::vec3 NavmeshLocation(float radius);
  void checkState();
  Sequence wait();
  void Running();
  Sequence waitfordamage(int32_t damage, bool byPlayer = false);
  Sequence waitfordeath();
  // A disabled or inactive agent takes no destination, so a dead body is never sent anywhere.
  void goTo(glm::vec3 point);
  bool agentActive() const;

  // At the moment of death, before the agent stops.
  virtual void onDying() {}
  // Once the death clip has run: the collider that stays as the body.
  virtual void layOutBody() = 0;

  void update() override { checkState(); }
};

template <class T>
void NavAnimal::describeShared(TypeBuilder<T>& t) {
  using N = NavAnimal;
  t.state("healthbar", &N::healthbar);
  t.field("runningSpeed", &N::runningSpeed);
  t.field("dead", &N::dead);
  t.field("maxhealth", &N::maxhealth);
  t.field("damage", &N::damage);
  t.state("agent", &N::agent);
  t.state("anim", &N::anim);
  t.field("radius", &N::radius);
  t.state("isReached", &N::isReached);
  t.state("running", &N::running);
  t.state("agentSpeed", &N::agentSpeed);
  t.state("agentacce", &N::agentacce);
  t.state("animspeed", &N::animspeed);
  t.state("currenthealth", &N::currenthealth);
  t.op("SimpleDamage", [](T& self, int i) { self.SimpleDamage(i); });
  t.op("PlayerBite", [](T& self, int i) { self.PlayerBite(i); });
}

}  // namespace prowl
