// The sound hub: one clip and one play operation per sound effect, all through one audio source.
#pragma once

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

// Gives each sound effect its own method, which forwards one clip string to the private play and
// from there to the shared source. Other code reaches the hub through the static instance, either
// after its own null test or by handing a method pointer to playIfPresent. awake sets both
// instance and audiosource.
template <class T>
class TypeBuilder;

class AudioScript : public Behaviour {
 public:
  static void describe(TypeBuilder<AudioScript>& t);

  // Null until the first hub's awake has run.
  static inline Ref<AudioScript> instance;
  // Plays one effect of the hub; silent when the scene has no hub.
  static void playIfPresent(void (AudioScript::*effect)()) {
    // Passing &AudioScript::PlayAttackSound, as the player's bite does, calls that method on the
    // current hub.
    if (AudioScript* hub = instance.get()) (hub->*effect)();
  }

  Ref<AudioSource> audiosource;
  std::string buttonclick, settingbuttonclick, levelCompletedSound, levelFailedSound, TextTypeSound, panelsound,
      coincalculationSound, RoarSound, popupSound, starCoinSound, AttackSound, ComboattackSound, hitSound, jumpupsound,
      jumplandsound, healingSound, PantherDeathSound, eatingSound, movingCoinSound, VanishSound, spawnsound;
  // The hunt's own feedback: paws on the ground, teeth that meet an animal or close on air, the
  // killing bite, and a special attack asked for while it recharges.
  std::string footstepSound, runstepSound, biteHitSound, biteMissSound, killSound, specialNotReadySound;

  void PlayClickSound() { play(buttonclick); }
  void PlaySettingButtonClickSound() { play(settingbuttonclick); }
  void PlayLevelCompletedSound() { play(levelCompletedSound); }
  void PlayLevelFailedSound() { play(levelFailedSound); }
  void PlayTypeSound() { play(TextTypeSound); }
  void PlayPanelSound() { play(panelsound); }
  void PlayCoinCaluclationSound() { play(coincalculationSound); }
  void PlayRoarSound() { play(RoarSound); }
  void PlayPopUpSound() { play(popupSound); }
  void PlaystarCoinSound() { play(starCoinSound); }
  void PlayAttackSound() { play(AttackSound); }
  void PlayComboAttackSound() { play(ComboattackSound); }
  void playHitSound() { play(hitSound); }
  void PlayJumpUpSound() { play(jumpupsound); }
  void PlayJumpLandSound() { play(jumplandsound); }
  void playhealingSound() { play(healingSound); }
  void playPantherDeathSound() { play(PantherDeathSound); }
  void playEatingSound() { play(eatingSound); }
  void PlayMovingCoinSound() { play(movingCoinSound); }
  void playVanishSound() { play(VanishSound); }
  void PlaySpawnSound() { play(spawnsound); }
  void PlayFootstepSound() { play(footstepSound); }
  void PlayRunStepSound() { play(runstepSound); }
  void PlayBiteHitSound() { play(biteHitSound); }
  void PlayBiteMissSound() { play(biteMissSound); }
  void PlayKillSound() { play(killSound); }
  void PlaySpecialNotReadySound() { play(specialNotReadySound); }

  void EnableAudioSource();
  void DisableAudioSource();

 protected:
  void awake() override;

 private:
  // An overlapping one-shot; an empty clip field plays nothing.
  void play(const std::string& clip);
};

}  // namespace prowl
