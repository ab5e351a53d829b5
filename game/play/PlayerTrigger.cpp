// The simpler player health.
#include "game/play/PlayerTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/play/GameManager.h"
#include "game/play/HealthBarScript.h"

namespace prowl {

namespace {
// Keeps a health value that drops by a fixed amount per hit and can be reached through the static
// instance set in awake. Each hit plays a reaction and updates the bar, and the one that first
// brings the value to zero starts a delayed death animation. ShowgamePlayPanel runs the healing
// display and then asks the manager, looked up in onStart, for the play panel.
constexpr float kDeathDelay = 2.0f;
constexpr float kAfterDeathClip = 1.0f;
constexpr float kHealDelay = 1.5f;
constexpr float kPanelDelay = 1.0f;
}  // namespace

void PlayerTrigger::describe(TypeBuilder<PlayerTrigger>& t) {
  using P = PlayerTrigger;
  t.name("PlayerTrigger");
  t.field("maxhealth", &P::maxhealth);
  t.field("damage", &P::damage);
  t.field("currenthealth", &P::currenthealth);
  t.field("Playerdead", &P::Playerdead);
  t.field("playerHealth", &P::playerHealth);
  t.state("anim", &P::anim);
  t.state("gm", &P::gm);
  t.op("DamagePlayer", &P::DamagePlayer);
  t.op("ShowgamePlayPanel", &P::ShowgamePlayPanel);
}

void PlayerTrigger::awake() { instance = this; }

void PlayerTrigger::onStart() {
  gm = GameManager::instance;
  if (playerHealth) playerHealth->SetMaxHealth(maxhealth);
  currenthealth = maxhealth;
  anim = getComponent<Animator>();
}

void PlayerTrigger::DamagePlayer() {
  trigger("hit1", "hit");
  currenthealth -= damage;
  if (playerHealth) playerHealth->SetHealth(currenthealth);
  // Playerdead lets the death sequence start only once, however many hits follow.
  if (currenthealth <= 0 && !Playerdead) {
    Playerdead = true;
    currenthealth = 0;
    start(PlayerDeath());
  }
}

void PlayerTrigger::ShowgamePlayPanel() { start(HealPlayer()); }

Sequence PlayerTrigger::HealPlayer() {
  // A wounded player waits 1.5 + 1.0 = 2.5 seconds for the panel, an unhurt one only 1.0.
  if (currenthealth < maxhealth) {
    co_await seconds(kHealDelay);
    // The bar shows full; the value itself stays as it was.
    if (playerHealth) playerHealth->SetHealth(maxhealth);
  }
  co_await seconds(kPanelDelay);
  if (gm) gm->ShowGamePlayPanel();
}

Sequence PlayerTrigger::PlayerDeath() {
  co_await seconds(kDeathDelay);
  trigger("death1", "death");
  // Without an animator the clip counts as 0, and the last wait is 1 second.
  const float clip = anim ? anim->currentClipLength() : 0.0f;
  co_await seconds(clip + kAfterDeathClip);
}

// The parity of a draw from 1 to 99 picks between two animation variants.
void PlayerTrigger::trigger(const char* odd, const char* even) {
  const int draw = engine().random().range(1, 100);
  if (anim) anim->setTrigger(draw % 2 == 1 ? odd : even);
}

}  // namespace prowl
