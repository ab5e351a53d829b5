// Where the audio system sends what it plays: the recorder (always), and in the window a device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace prowl {

using VoiceId = std::uint64_t;

// One clip started on one source.
struct AudioVoice {
  VoiceId id = 0;
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;  // 0..1: the source's volume times the one-shot scale; the listener volume apart
  bool loop = false;
  bool oneShot = false;
  std::string_view source;  // path of the source's object, "" without one; valid during play() only
  long frame = 0;
  double time = 0;      // scaled seconds
  double realtime = 0;  // unscaled seconds
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(const AudioVoice& voice) = 0;
  virtual void stop(VoiceId id) = 0;
  virtual void setVolume(VoiceId id, float volume) = 0;
  // The global listener volume, 0..1, applied on top of every voice.
  virtual void setMasterVolume(float volume) = 0;
};

}  // namespace prowl
