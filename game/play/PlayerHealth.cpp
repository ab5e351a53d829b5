// The player animal's health against the hunted animals.
#include "game/play/PlayerHealth.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/play/GameManager.h"
#include "game/play/HealthBarScript.h"
#include "game/player/CheetahController.h"
#include "game/presentation/AudioScript.h"
#include "packages/tween/TweenSystem.h"
#include "packages/vcam/VirtualCamera.h"
#include "packages/wildlife/WildlifeSystem.h"

namespace prowl {

namespace {

// Keeps the player's health count and plays out what a hit, a heal or a death does to the display,
// sound, animation and cameras. A bite enters through DamagePlayer, which either shows hit
// feedback or, once nothing is left, sets the shared death flag and starts PlayerDeath. Healing is
// a timed sequence that gives up if that flag is set when its first wait ends. onStart has to come
// first, since it fills the health and finds the animator, game manager and heal effect the rest
// uses.
constexpr float kOverlayAlpha = 0.4f;
constexpr float kOverlayInSeconds = 1.0f;
// Counted from the start of the fade-in, not its end: after the 1.0 s fade the overlay holds for
// about 0.1 s, and it is gone at about 1.8 s.
constexpr float kOverlayHoldSeconds = 1.1f;
constexpr float kOverlayOutSeconds = 0.7f;
constexpr float kDeathAnimationDelay = 1.5f;
constexpr float kHealDelay = 2.0f;
constexpr float kHealShowDelay = 0.5f;
constexpr float kHealMessageSeconds = 2.0f;

}  // namespace

void PlayerHealth::describe(TypeBuilder<PlayerHealth>& t) {
  using P = PlayerHealth;
  t.name("PlayerHealth");
  t.staticField("playerDead", &PlayerHealth::playerDead);
  t.field("MaxtHealth", &P::MaxtHealth);
  t.field("CurrentHealth", &P::CurrentHealth);
  // Both accessors ignore the instance they are given and use the one static flag, so a write
  // through one player is seen by all.
  t.property(
      "playerDead", [](P&) { return playerDead; }, [](P&, bool dead) { playerDead = dead; });
  t.field("playerHealth", &P::playerHealth);
  t.field("healthtext", &P::healthtext);
  t.field("hiteffectimag", &P::hiteffectimag);
  t.field("healthimprovetext", &P::healthimprovetext);
  t.field("healparticle", &P::healparticle);
  t.field("DamageEvent", &P::DamageEvent);
  t.field("DeathEvent", &P::DeathEvent);
  t.state("healparti", &P::healparti);
  t.state("anim", &P::anim);
  t.state("gm", &P::gm);
  t.op("DamagePlayer", [](P& self, int amount) { self.DamagePlayer(amount); });
  t.op("PlayerHealingSys", &P::PlayerHealingSys);
  t.op("PlayerDeathFunction", &P::PlayerDeathFunction);
  t.op("SetPlayerHealth", &P::SetPlayerHealth);
  t.op("BloodOverlayAlphaIncre", &P::BloodOverlayAlphaIncre);
  t.op("HitImagealphaDecr", &P::HitImagealphaDecr);
}

// ---- lifecycle

// The hunted animals sense and bite whichever player health registered last.
void PlayerHealth::onEnable() {
  if (WildlifeSystem* wildlife = WildlifeSystem::of(engine())) wildlife->registerPlayer(*this, transform());
}

void PlayerHealth::onDisable() {
  if (WildlifeSystem* wildlife = WildlifeSystem::of(engine())) wildlife->unregisterPlayer(*this);
}

void PlayerHealth::onStart() {
  gm = GameManager::instance;
  if (healparticle) healparti = world().instantiate(*healparticle.root).getComponent<ParticleSystem>();
  CurrentHealth = MaxtHealth;
  showHealth(CurrentHealth);
  // Must follow the refill above, because SetMaxHealth takes this number as both the bar's maximum
  // and its value.
  if (playerHealth) playerHealth->SetMaxHealth(CurrentHealth);
  anim = getComponent<Animator>();
  playerDead = false;
}

// ---- hits and death

void PlayerHealth::DamagePlayer(int DamageAmount) {
  CurrentHealth -= DamageAmount;
  // A hit that lands exactly on 0 kills: 25 health less 25 goes to the death path, 25 less 24
  // stays here with 1.
  if (CurrentHealth > 0) {
    showHealth(CurrentHealth);
    trigger("hit1", "hit");
    BloodOverlayAlphaIncre();
    if (playerHealth) playerHealth->SetHealth(CurrentHealth);
    DamageEvent.raise(engine().log());
    return;
  }
  // Drops any overshoot, so 10 health hit for 25 is kept as 0 and not -15.
  CurrentHealth = 0;
  showHealth(0);
  // Set before the sequence starts, so a heal still in its first wait finds it and ends without
  // adding health.
  playerDead = true;
  if (playerHealth) playerHealth->SetHealth(0);
  start(PlayerDeath());
}

void PlayerHealth::BloodOverlayAlphaIncre() {
  AudioScript::playIfPresent(&AudioScript::playHitSound);
  hiteffectimag->gameObject().setActive(true);
  engine().require<TweenSystem>().fade(*hiteffectimag, kOverlayAlpha, kOverlayInSeconds);
  invoke("HitImagealphaDecr", kOverlayHoldSeconds);
}

void PlayerHealth::HitImagealphaDecr() {
  engine().require<TweenSystem>().fade(*hiteffectimag, 0.0f, kOverlayOutSeconds);
}

Sequence PlayerHealth::PlayerDeath() {
  AudioScript::playIfPresent(&AudioScript::playPantherDeathSound);
  // The follow camera goes off and the death camera on before the wait, so the view has changed by
  // the time the animation is triggered.
  if (auto* controller = getComponent<CheetahController>(); controller && controller->vcam)
    controller->vcam->gameObject().setActive(false);
  if (gm && gm->DeathVcam) gm->DeathVcam->setActive(true);
  co_await seconds(kDeathAnimationDelay);
  trigger("death1", "death");
  AudioScript::playIfPresent(&AudioScript::playPantherDeathSound);
}

void PlayerHealth::PlayerDeathFunction() { gm->LevelFailedFunction(); }

// ---- healing

void PlayerHealth::PlayerHealingSys() { start(HealPlayer()); }

// Health changes after 2 s, the display 0.5 s later, and the play panel returns 2 s after that. At
// full health the panel returns right after the first wait.
Sequence PlayerHealth::HealPlayer() {
  co_await seconds(kHealDelay);
  // A dead animal is not brought back by a feeding that ends after its death, nor does the play
  // display return over the failure.
  if (playerDead) co_return;
  if (CurrentHealth < MaxtHealth) {
    // With a maximum of 100, health 40 gives 60 - 40 = 20, while health 90 gives 100 - 90 = 10.
    const int healed = std::min(CurrentHealth + kHealAmount, MaxtHealth) - CurrentHealth;
    CurrentHealth += healed;
    AudioScript::playIfPresent(&AudioScript::playhealingSound);
    // The message names what was healed: near full health that is less than a whole heal.
    if (Text* message = healthimprovetext->getComponent<Text>()) message->text = "Health +" + std::to_string(healed);
    healthimprovetext->setActive(true);
    if (healparti) {
      healparti->transform().setPosition(transform().position());
      healparti->play();
    }
    co_await seconds(kHealShowDelay);
    // Reads CurrentHealth again after the wait, so a hit taken meanwhile is included in what is
    // shown.
    showHealth(CurrentHealth);
    if (playerHealth) playerHealth->SetHealth(CurrentHealth);
    co_await seconds(kHealMessageSeconds);
    healthimprovetext->setActive(false);
  }
  gm->ShowGamePlayPanel();
}

// Refreshes the bar only; the number in the text is left as it was.
void PlayerHealth::SetPlayerHealth() {
  if (playerHealth) playerHealth->SetHealth(CurrentHealth);
}

// ---- helpers

void PlayerHealth::showHealth(int value) {
  if (healthtext) healthtext->text = std::to_string(value);
}

// The parity of a draw from 1 to 99 picks between two animation variants.
void PlayerHealth::trigger(const char* odd, const char* even) {
  const int draw = engine().random().range(1, 100);
  if (anim) anim->setTrigger(draw % 2 == 1 ? odd : even);
}

}  // namespace prowl
