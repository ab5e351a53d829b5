// The companion's health and death.
#include "game/ai/PlayerTriggerAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

namespace {
// What the death waits for its pose when the state machine plays no clip.
constexpr float kNoClipWait = 1.0f;
}  // namespace

void PlayerTriggerAI::describe(TypeBuilder<PlayerTriggerAI>& t) {
  using C = PlayerTriggerAI;
  t.name("PlayerTriggerAI");
  t.field("maxhealth", &C::maxhealth);
  t.field("damage", &C::damage);
  t.field("currenthealth", &C::currenthealth);
  t.field("Playerdead", &C::Playerdead);
  t.state("anim", &C::anim);
  t.op("Die", &C::Die);
}

void PlayerTriggerAI::awake() { instance = this; }

void PlayerTriggerAI::onStart() {
  currenthealth = maxhealth;
  anim = getComponent<Animator>();
}

void PlayerTriggerAI::Die() {
  if (Playerdead) return;  // one death
  Playerdead = true;
  start(PlayerDeath());
}

Sequence PlayerTriggerAI::PlayerDeath() {
  co_await seconds(2);
  const int draw = engine().random().range(1, 100);
  if (anim) anim->setTrigger(draw % 2 != 0 ? "death1" : "death");
  const float clip = anim ? anim->currentClipLength() : 0.0f;
  co_await seconds((clip > 0 ? clip : kNoClipWait) + 1.0f);
  engine().log().info("Player is dead");
}

}  // namespace prowl
