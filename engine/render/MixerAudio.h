// The window's audio device: plays the audio system's voices through SDL2_mixer, one mixer
// channel per voice, with per-channel volume times the global listener volume.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace prowl {

class Log;

class MixerAudio : public AudioBackend {
 public:
  // Opens the default device. Without one (no sound server, a headless box) it stays closed,
  // writes one line to `log` and plays nothing; the game goes on silently.
  explicit MixerAudio(Log* log = nullptr);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool isOpen() const;

  void play(const AudioVoice& voice) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  void setMasterVolume(float volume) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace prowl
