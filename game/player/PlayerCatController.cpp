// The action inputs and the special attack's recharge of the player-driven cat.
#include "game/player/PlayerCatController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/play/PlayerHealth.h"
#include "game/play/PlayerTrigger.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Turns the howl, special and attack keys into animator triggers and short-lived attack flags, and
// keeps the special attack locked while it recharges. A derived controller calls readPlayerInput
// first, then ActionInputs, and clearActionFlags only if that returned true. Using the special
// clears isFilled, and the Wait sequence sets it again.
void PlayerCatController::describe(TypeBuilder<PlayerCatController>& t) {
  using C = PlayerCatController;
  t.name("PlayerCatController");
  t.base<CatLocomotion>();
  t.field("specialbtn", &C::specialbtn);
  t.field("EnergyBar", &C::EnergyBar);
  t.field("isNormalAttack", &C::isNormalAttack);
  t.field("specialattack", &C::specialattack);
  t.field("specialNotReady", &C::specialNotReady);
  t.state("isFilled", &C::isFilled);
  t.state("running", &C::running);
  t.state("currentFOV", &C::currentFOV);
}

// The health the HUD shows is class-wide, so it speaks only for an animal that carries one.
bool PlayerCatController::isDead() const {
  // PlayerHealth wins when both components are present; an animal with neither is never dead.
  if (getComponent<PlayerHealth>()) return PlayerHealth::playerDead;
  const PlayerTrigger* health = getComponent<PlayerTrigger>();
  return health && health->Playerdead;
}

void PlayerCatController::readPlayerInput() {
  readOwnInput();
  if (!isDead()) return;
  // Must follow readOwnInput, which would otherwise overwrite the cleared values.
  moveInput = {0, 0};
  jump = false;
}

bool PlayerCatController::ActionInputs(bool specialAllowed) {
  if (isDead()) {
    isNormalAttack = specialattack = false;
    return true;
  }
  const Input& in = input();
  if (in.getKeyDown(kHowlKey)) setTrigger("Howl");

  if (in.getKeyDown(kSpecialKey) && isFilled && specialAllowed) {
    // Cleared before Wait starts, so another press during the recharge only raises
    // specialNotReady.
    isFilled = false;
    specialattack = true;
    setTrigger("specialAttack");
    if (specialbtn) specialbtn->setFillAmount(0.0f);
    start(Wait());
  } else if (in.getKeyDown(kSpecialKey) && !isFilled) {
    specialNotReady.raise(engine().log());
  }

  if (in.getKeyDown(kAttackKey)) {
    // Leaves isNormalAttack untouched, so a press during a swipe starts no new attack.
    if (inState("Attack Paw Right") || inState("Attack Paw left")) return false;
    isNormalAttack = true;
    const int draw = engine().random().range(1, 100);
    // An odd draw such as 37 picks Attack1, an even one such as 42 picks Attack.
    setTrigger(draw % 2 != 0 ? "Attack1" : "Attack");
  }
  return true;
}

void PlayerCatController::clearActionFlags() {
  const Input& in = input();
  // A press in frame 10 keeps its flag through that frame; in frame 11 the key is no longer newly
  // down and the flag drops.
  if (!in.getKeyDown(kAttackKey)) isNormalAttack = false;
  if (!in.getKeyDown(kSpecialKey)) specialattack = false;
}

Sequence PlayerCatController::Wait() {
  co_await seconds(0.5f);
  TweenSystem* tweens = engine().system<TweenSystem>();
  // The fill's 5 seconds match the wait below, so change them together. A special used at second
  // 10 is ready at 15.5, even without a tween system or button.
  if (tweens && specialbtn) tweens->fillAmount(*specialbtn, 1.0f, 5.0f);
  co_await seconds(5.0f);
  isFilled = true;
}

}  // namespace prowl
