// A sound emitter on an object: its own clip (looping or not) and any number of overlapping
// one-shots. A disabled or inactive source plays nothing, and stops what it played when it goes.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class AudioSystem;

class AudioSource : public Behaviour {
 public:
  static void describe(TypeBuilder<AudioSource>& t);
  // Refuses, while a scene loads, a clip name that is not a sound of assets/sounds or whose recipe
  // cannot be built; an empty name is fine.
  static void checkClip(const std::string& name, const ReadContext& where);

  std::string clip;  // a clip name of assets/sounds; empty plays nothing
  bool loop = false;
  float volume = 1;  // 0..1; values outside are clamped when heard
  bool playOnAwake = true;

  // Starts the source's own clip from its beginning (restarting it if it plays).
  void play();
  // Stops the own clip and every one-shot of this source.
  void stop();
  // True while the own clip sounds; one-shots do not count.
  bool isPlaying() const;
  // Plays `clipName` once over whatever already sounds, at volume × `volumeScale`; the source's
  // own clip is neither stopped nor changed.
  void playOneShot(const std::string& clipName, float volumeScale = 1);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  AudioSystem* audio() const;
  void stopAll();

  VoiceId voice_ = 0;
  static constexpr std::size_t kOneShotRoom = 8;
  std::vector<VoiceId> oneShots_;
};

}  // namespace prowl
