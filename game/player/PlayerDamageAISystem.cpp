// The player animal's attack damage.
#include "game/player/PlayerDamageAISystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/NavAnimal.h"
#include "game/player/CheetahController.h"
#include "game/presentation/AudioScript.h"
#include "packages/wildlife/FloatingCombatText.h"
#include "packages/wildlife/WildAgent.h"

namespace prowl {

namespace {
// Converts the controller's attack flags into hits on whatever stands ahead. Once m_Timer reaches
// AttackTime and a flag is up, update casts a ray from PlayerObject and keeps the result in hit. A
// WildAgent on the struck collider is damaged directly; otherwise biteHerdAnimal looks for a
// NavAnimal. Both paths call showBite, which reads hit and so must follow a successful cast. Only
// a bite that lands restarts the timer.
constexpr Color kGreen = Color{0, 1, 0, 1};
constexpr Color kRed = Color{1, 0, 0, 1};
constexpr int kNoTargetType = -1;
}  // namespace

void PlayerDamageAISystem::describe(TypeBuilder<PlayerDamageAISystem>& t) {
  using P = PlayerDamageAISystem;
  t.name("PlayerDamageAISystem");
  t.field("AttackDistance", &P::AttackDistance);
  t.field("AttackTime", &P::AttackTime);
  t.field("simpleDamageAmount", &P::simpleDamageAmount);
  t.field("specialDamageAmount", &P::specialDamageAmount);
  t.field("CoPlayerlayer", &P::CoPlayerlayer);
  t.field("hitEffectPrefab", &P::hitEffectPrefab);
  t.state("hiteffectparticle", &P::hiteffectparticle);
  t.state("cheetahcontroller", &P::cheetahcontroller);
  t.state("TargetAgent", &P::TargetAgent);
  t.field("PlayerObject", &P::PlayerObject);
  t.state("m_Timer", &P::m_Timer);
  t.state("InRange", &P::InRange);
  t.state("LineColor", &P::LineColor);
  t.op("PlayHitparticles", &P::PlayHitparticles);
}

void PlayerDamageAISystem::onStart() {
  // update uses this reference without a null test, so a CheetahController must sit on the same
  // object.
  cheetahcontroller = getComponent<CheetahController>();
  // One effect instance is created here, then moved and replayed for each bite.
  if (hitEffectPrefab) hiteffectparticle = world().instantiate(*hitEffectPrefab.root).getComponent<ParticleSystem>();
}

void PlayerDamageAISystem::update() {
  announceHerdKill();
  m_Timer += engine().time().deltaTime;
  // A dead animal's flags may still be up from the frame it died in.
  if (cheetahcontroller->isDead()) return;
  const bool attacking = cheetahcontroller->isNormalAttack || cheetahcontroller->specialattack;
  if (m_Timer < AttackTime) {
    if (attacking) AudioScript::playIfPresent(&AudioScript::PlayBiteMissSound);
    return;
  }
  if (!attacking) {
    LineColor = kGreen;
    return;
  }

  const Transform& body = PlayerObject->transform();
  const PhysicsWorld* physics = engine().system<PhysicsWorld>();
  hit = physics ? physics->raycast(rayOrigin(), body.forward(), AttackDistance, ~CoPlayerlayer.bits) : std::nullopt;
  if (!hit) {
    LineColor = kGreen;
    AudioScript::playIfPresent(&AudioScript::PlayBiteMissSound);
    return;
  }
  WildAgent* agent = hit->collider ? hit->collider->getComponent<WildAgent>() : nullptr;
  if (!agent) {
    if (!biteHerdAnimal()) AudioScript::playIfPresent(&AudioScript::PlayBiteMissSound);
    return;
  }
  TargetAgent = agent;
  LineColor = kRed;

  // With both flags up the normal attack counts.
  const int32_t amount = cheetahcontroller->isNormalAttack ? simpleDamageAmount : specialDamageAmount;
  showBite(amount, TargetAgent->hitPoint ? *TargetAgent->hitPoint : TargetAgent->transform());
  TargetAgent->damage(amount, kNoTargetType, transform().root(), kRagdollForce, false);
  if (TargetAgent->isDead()) AudioScript::playIfPresent(&AudioScript::PlayKillSound);
  m_Timer = 0;
}

// The herds of the open country keep their own health: the bite lands as one of their hits, an
// ordinary one for the normal attack and a double one for the special. False when nothing living
// took it.
bool PlayerDamageAISystem::biteHerdAnimal() {
  NavAnimal* animal = hit->collider->getComponent<NavAnimal>();
  if (!animal || animal->dead) return false;
  LineColor = kRed;
  const int32_t kind = cheetahcontroller->isNormalAttack ? 1 : 2;
  showBite(animal->damage * kind, animal->transform());
  animal->PlayerBite(kind);
  bittenHerd_ = animal;
  m_Timer = 0;
  return true;
}

// A herd animal's hit lands after its flinch, so the bite that kills it is known only when it falls.
void PlayerDamageAISystem::announceHerdKill() {
  if (!bittenHerd_ || !bittenHerd_->dead) return;
  bittenHerd_ = {};
  AudioScript::playIfPresent(&AudioScript::PlayKillSound);
}

void PlayerDamageAISystem::showBite(int32_t amount, const Transform& at) {
  AudioScript::playIfPresent(&AudioScript::PlayAttackSound);
  AudioScript::playIfPresent(&AudioScript::PlayBiteHitSound);
  if (hiteffectparticle) {
    hiteffectparticle->transform().setPosition(hit->collider->transform().position() +
                                               glm::vec3(0, kHitEffectHeight, 0));
    hiteffectparticle->play();
  }
  if (FloatingCombatText* text = FloatingCombatText::instance.get())
    text->show(amount, at.position(), false, false, false);
}

// Half the body's height above its origin.
glm::vec3 PlayerDamageAISystem::rayOrigin() const {
  // With a y scale of 2 the ray starts 1 unit above the origin; scaling the body therefore also
  // moves the height at which it can hit.
  const Transform& body = PlayerObject->transform();
  return body.position() + glm::vec3(0, 0.5f * body.localScale().y, 0);
}

}  // namespace prowl
