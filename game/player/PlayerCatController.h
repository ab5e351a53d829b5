// What the two controllers of the player-driven cat share beyond locomotion: the stamina bar, the
// special-attack button and its recharge, and the howl, special-attack and attack inputs.
#pragma once

#include "engine/core/Ref.h"
#include "engine/input/Key.h"
#include "engine/scene/Binding.h"
#include "game/player/CatLocomotion.h"

namespace prowl {

class Image;
class Slider;

class PlayerCatController : public CatLocomotion {
 public:
  static void describe(TypeBuilder<PlayerCatController>& t);

  // The action keys; on-screen and gamepad buttons press these too, and the controls page lists them.
  static constexpr Key kSprintKey = Key::LeftShift;
  static constexpr Key kAttackKey = Key::F;
  static constexpr Key kHowlKey = Key::H;
  static constexpr Key kSpecialKey = Key::P;
  static constexpr Key kEatKey = Key::K;  // the second controller's feeding pose

  Ref<Image> specialbtn;
  Ref<Slider> EnergyBar;
  bool isNormalAttack = false;
  bool specialattack = false;
  // The special key went down while the attack recharges: the display says no.
  Event<> specialNotReady;

  // The animal's own health, whichever of the two it carries, has run out: it takes no input.
  bool isDead() const;

 protected:
  bool isFilled = false;
  bool running = false;
  float currentFOV = 0;

  // The frame's move, look and jump input; a dead animal's move and jump read as none.
  void readPlayerInput();
  // Howl, special attack (when `specialAllowed`) and attack. False when an attack swipe is still
  // playing: the rest of the frame's action steps are skipped then.
  bool ActionInputs(bool specialAllowed);
  // Each flag lasts only for the frame whose key went down.
  void clearActionFlags();
  Sequence Wait();
};

}  // namespace prowl
