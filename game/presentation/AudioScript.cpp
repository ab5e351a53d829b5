// The sound hub.
#include "game/presentation/AudioScript.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Gives each sound effect a clip field and a named play operation, driven by one table so that the
// field, its operation and its check stay together. At run time awake publishes the hub as the
// shared instance and settles its audio source; the play methods in the header then hand their
// clip to play, which sends it to that source. Anything that plays or switches sound therefore
// needs awake to have run.
void AudioScript::describe(TypeBuilder<AudioScript>& t) {
  t.name("AudioScript");
  t.state("audiosource", &AudioScript::audiosource);
  // Holds pointers to members rather than to one hub's data, so the same row serves whichever hub
  // is being read or played. The first row ties the field "buttonclick" to the operation
  // "PlayClickSound".
  struct Effect {
    const char* clipField;
    std::string AudioScript::*clip;
    const char* op;
    void (AudioScript::*play)();
  };
  // Must stay static: the check below captures nothing yet walks this table, and may do so after
  // describe has returned. A new effect needs a row here besides its string and method in the
  // header, or it gets neither field nor operation.
  static const Effect effects[] = {
      {"buttonclick", &AudioScript::buttonclick, "PlayClickSound", &AudioScript::PlayClickSound},
      {"settingbuttonclick", &AudioScript::settingbuttonclick, "PlaySettingButtonClickSound",
       &AudioScript::PlaySettingButtonClickSound},
      {"levelCompletedSound", &AudioScript::levelCompletedSound, "PlayLevelCompletedSound",
       &AudioScript::PlayLevelCompletedSound},
      {"levelFailedSound", &AudioScript::levelFailedSound, "PlayLevelFailedSound", &AudioScript::PlayLevelFailedSound},
      {"TextTypeSound", &AudioScript::TextTypeSound, "PlayTypeSound", &AudioScript::PlayTypeSound},
      {"panelsound", &AudioScript::panelsound, "PlayPanelSound", &AudioScript::PlayPanelSound},
      {"coincalculationSound", &AudioScript::coincalculationSound, "PlayCoinCaluclationSound",
       &AudioScript::PlayCoinCaluclationSound},
      {"RoarSound", &AudioScript::RoarSound, "PlayRoarSound", &AudioScript::PlayRoarSound},
      {"popupSound", &AudioScript::popupSound, "PlayPopUpSound", &AudioScript::PlayPopUpSound},
      {"starCoinSound", &AudioScript::starCoinSound, "PlaystarCoinSound", &AudioScript::PlaystarCoinSound},
      {"AttackSound", &AudioScript::AttackSound, "PlayAttackSound", &AudioScript::PlayAttackSound},
      {"ComboattackSound", &AudioScript::ComboattackSound, "PlayComboAttackSound", &AudioScript::PlayComboAttackSound},
      {"hitSound", &AudioScript::hitSound, "playHitSound", &AudioScript::playHitSound},
      {"jumpupsound", &AudioScript::jumpupsound, "PlayJumpUpSound", &AudioScript::PlayJumpUpSound},
      {"jumplandsound", &AudioScript::jumplandsound, "PlayJumpLandSound", &AudioScript::PlayJumpLandSound},
      {"healingSound", &AudioScript::healingSound, "playhealingSound", &AudioScript::playhealingSound},
      {"PantherDeathSound", &AudioScript::PantherDeathSound, "playPantherDeathSound",
       &AudioScript::playPantherDeathSound},
      {"eatingSound", &AudioScript::eatingSound, "playEatingSound", &AudioScript::playEatingSound},
      {"movingCoinSound", &AudioScript::movingCoinSound, "PlayMovingCoinSound", &AudioScript::PlayMovingCoinSound},
      {"VanishSound", &AudioScript::VanishSound, "playVanishSound", &AudioScript::playVanishSound},
      {"spawnsound", &AudioScript::spawnsound, "PlaySpawnSound", &AudioScript::PlaySpawnSound},
      {"footstepSound", &AudioScript::footstepSound, "PlayFootstepSound", &AudioScript::PlayFootstepSound},
      {"runstepSound", &AudioScript::runstepSound, "PlayRunStepSound", &AudioScript::PlayRunStepSound},
      {"biteHitSound", &AudioScript::biteHitSound, "PlayBiteHitSound", &AudioScript::PlayBiteHitSound},
      {"biteMissSound", &AudioScript::biteMissSound, "PlayBiteMissSound", &AudioScript::PlayBiteMissSound},
      {"killSound", &AudioScript::killSound, "PlayKillSound", &AudioScript::PlayKillSound},
      {"specialNotReadySound", &AudioScript::specialNotReadySound, "PlaySpecialNotReadySound",
       &AudioScript::PlaySpecialNotReadySound},
  };
  for (const Effect& e : effects) {
    t.field(e.clipField, e.clip);
    t.op(e.op, e.play);
  }
  // Passes each clip on with the place of its own field, so a complaint can point at the exact
  // entry rather than at the hub as a whole.
  t.check([](AudioScript& hub, const ReadContext& where) {
    for (const Effect& e : effects) AudioSource::checkClip(hub.*e.clip, where.at(e.clipField));
  });
  t.op("EnableAudioSource", &AudioScript::EnableAudioSource);
  t.op("DisableAudioSource", &AudioScript::DisableAudioSource);
}

// The latest hub to awake becomes the instance. A source already on the object is reused with its
// settings; otherwise one is added, so the methods below can use audiosource without testing it.
void AudioScript::awake() {
  instance = this;
  AudioSource* source = getComponent<AudioSource>();
  if (!source) source = gameObject().addComponent<AudioSource>();
  audiosource = source;
}

// An unset clip returns before the source is touched, which lets a scene leave out effects it does
// not need.
void AudioScript::play(const std::string& clip) {
  if (clip.empty()) return;
  audiosource->playOneShot(clip);
}

// Acts on the single shared source, so it concerns all the effects at once; the hub itself stays
// enabled.
void AudioScript::EnableAudioSource() { audiosource->setEnabled(true); }
void AudioScript::DisableAudioSource() { audiosource->setEnabled(false); }

}  // namespace prowl
