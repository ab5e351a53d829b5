// The wild animal on the navigation mesh: reactions to the player and the bite.
#include "game/ai/NavmeshMovement.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TypeBuilder.h"
#include "game/play/HealthBarScript.h"
#include "game/play/PlayerTrigger.h"

namespace prowl {

namespace {
// Turns the player's entry into and exit from the animal's trigger volume into movement and bites.
// Entry records the player as `target` and starts either flight or an attack, depending on
// `enemytype`; exit sends the animal off again at its normal speed. An attack is a timed sequence
// guarded by `canAttack`, and the damage itself is applied separately by GiveDamage.
constexpr float kAttackReach = 5.0f;
constexpr float kBeforeBite = 2.0f;
constexpr float kAfterBite = 5.0f;
const glm::vec3 kBodySize{0.55f, 0.7f, 1.0f};
const glm::vec3 kBodyCenter{1.0f, 0.4f, 0.0f};

bool isPlayer(const Collider& c) { return c.gameObject().tag() == "Player"; }
}  // namespace

void NavmeshMovement::describe(TypeBuilder<NavmeshMovement>& t) {
  using N = NavmeshMovement;
  t.name("NavmeshMovement");
  describeShared(t);
  t.field("enemytype", &N::enemytype);
  t.state("box", &N::box);
  t.state("playertrigger", &N::playertrigger);
  t.state("target", &N::target);
  t.state("canAttack", &N::canAttack);
  t.op("GiveDamage", [](N& self) { self.GiveDamage(); });
}

void NavmeshMovement::onStart() {
  dead = false;
  playertrigger = PlayerTrigger::instance;
  prepare();
}

void NavmeshMovement::onTriggerEnter(Collider& other) {
  if (!isPlayer(other) || dead) return;
  if (playertrigger && playertrigger->Playerdead) return;
  GameObject& player = other.gameObject();
  target = &player;
  if (enemytype == EnemyType::Attacking) {
    // Entering beyond 5 units only records the target; the animal neither stops nor turns.
    if (glm::distance(player.transform().position(), transform().position()) < kAttackReach) Attacking(player);
  } else {
    Running();
  }
}

void NavmeshMovement::onTriggerExit(Collider& other) {
  if (!isPlayer(other)) return;
  goTo(NavmeshLocation(radius));
  if (agent) agent->speed = agentSpeed;
  if (anim) anim->setFloat(animspeed, 0.5f);
}

void NavmeshMovement::Attacking(GameObject& target) {
  running = false;
  if (agent) agent->speed = 0;
  if (anim) anim->setFloat(animspeed, 0.0f);
  transform().lookAt(target.transform().position());
  DoAttackAnimation();
  isReached = false;
}

void NavmeshMovement::DoAttackAnimation() {
  if (!target) return;
  // This reads the `target` field, not Attacking's parameter of the same name, so onTriggerEnter
  // has to store it first.
  if (glm::distance(target->transform().position(), transform().position()) < kAttackReach && canAttack) {
    // Cleared before the sequence starts, so entering again during the wait cannot start a second
    // one. With entry at 0 s, the clip triggers at 2 s and the animal is ready again at 7 s.
    canAttack = false;
    start(waitforAttack());
  }
}

Sequence NavmeshMovement::waitforAttack() {
  co_await seconds(kBeforeBite);
  // Killed while winding up: it never bites, nor becomes ready again.
  if (currenthealth <= 0) co_return;
  if (anim) anim->setTrigger("Attack");
  co_await seconds(kAfterBite);
  canAttack = true;
}

void NavmeshMovement::GiveDamage() {
  PlayerTrigger* player = PlayerTrigger::instance.get();
  if (!player) {
    engine().log().info("Target is not found");
    return;
  }
  if (player->currenthealth > 0 && target) {
    engine().log().info("Enemy givedamage called");
    player->DamagePlayer();
  }
}

void NavmeshMovement::onDying() {
  box = getComponent<BoxCollider>();
  if (box) box->setEnabled(false);
}

void NavmeshMovement::layOutBody() {
  // `box` is filled only by onDying, so without that call, or without a collider, nothing is laid
  // out.
  if (!box) return;
  box->setEnabled(true);
  box->setSize(kBodySize);
  box->setCenter(kBodyCenter);
}

}  // namespace prowl
