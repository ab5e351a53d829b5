// The wild animal on the navigation mesh: reactions to the player and the bite.
#include "game/ai/NavmeshMovement.h"

#include <algorithm>
#include <cstdio>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeBuilder.h"
#include "game/play/HealthBarScript.h"
#include "game/play/PlayerHealth.h"
#include "game/play/PlayerTrigger.h"

namespace prowl {

namespace {
constexpr float kBeforeBite = 2.0f;
constexpr float kAfterBite = 5.0f;
const glm::vec3 kBodySize{0.55f, 0.7f, 1.0f};
const glm::vec3 kBodyCenter{1.0f, 0.4f, 0.0f};

bool isPlayer(const Collider& c) { return c.gameObject().tag() == "Player"; }

// An aggressive animal bites only a player who is nearer than the reach when it enters the volume:
// a volume as wide as the reach lets the player in too far away, every time.
void checkReach(NavmeshMovement& self, const ReadContext& where) {
  if (self.enemytype != NavmeshMovement::EnemyType::Attacking) return;
  const glm::vec3 scale = glm::abs(self.transform().lossyScale());
  const float scaleMax = std::max({scale.x, scale.y, scale.z});
  for (SphereCollider* volume : self.gameObject().getComponents<SphereCollider>()) {
    if (!volume->isTrigger()) continue;
    const float reach = volume->radius() * scaleMax;
    if (reach < NavmeshMovement::kAttackReach) continue;
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "an aggressive animal's trigger volume under its attack distance of %g m: %s has a "
                  "SphereCollider radius %g at scale %g, %g m in the world, so it can never bite",
                  NavmeshMovement::kAttackReach, self.gameObject().path().c_str(), volume->radius(), scaleMax, reach);
    where.at("enemytype").fail(expected);
  }
}
}  // namespace

void NavmeshMovement::describe(TypeBuilder<NavmeshMovement>& t) {
  using N = NavmeshMovement;
  t.name("NavmeshMovement");
  describeShared(t);
  t.field("enemytype", &N::enemytype);
  t.field("biteDamage", &N::biteDamage);
  t.state("box", &N::box);
  t.state("playertrigger", &N::playertrigger);
  t.state("target", &N::target);
  t.state("canAttack", &N::canAttack);
  t.op("GiveDamage", [](N& self) { self.GiveDamage(); });
  t.check(checkReach);
}

void NavmeshMovement::onStart() {
  dead = false;
  playertrigger = PlayerTrigger::instance;
  prepare();
}

void NavmeshMovement::onTriggerEnter(Collider& other) {
  if (!isPlayer(other) || dead) return;
  GameObject& player = other.gameObject();
  if (playerIsDown(player)) return;
  target = &player;
  if (enemytype == EnemyType::Attacking) {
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

// The health the HUD shows takes the bite where the player has one, with its hit overlay, sound and
// death rules; the simpler health serves the scenes without it.
void NavmeshMovement::GiveDamage() {
  if (PlayerHealth* health = target ? target->getComponent<PlayerHealth>() : nullptr) {
    if (health->CurrentHealth > 0 && !PlayerHealth::playerDead) {
      engine().log().info("Enemy givedamage called");
      health->DamagePlayer(biteDamage);
    }
    return;
  }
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

bool NavmeshMovement::playerIsDown(GameObject& player) const {
  if (player.getComponent<PlayerHealth>()) return PlayerHealth::playerDead;
  return playertrigger && playertrigger->Playerdead;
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
