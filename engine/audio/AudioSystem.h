// The audio service: clips by name, the voices sources start, the global listener volume, and the
// backends that hear them (the recorder always; in the window the SDL2_mixer device as well).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace prowl {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  int order() const override { return systemOrder::Audio; }
  void attach(Engine& engine) override;
  void advance(Engine& engine) override;
  void shutdown(Engine& engine) override;

  AudioClipLibrary& clips() { return clips_; }
  AudioRecorder& recorder() { return recorder_; }
  // The window's device; null headless.
  void setOutput(std::unique_ptr<AudioBackend> output);
  AudioBackend* output() const { return output_.get(); }

  // The global listener volume, clamped to [0, 1] (a NaN reads as 0).
  float volume() const { return volume_; }
  void setVolume(float volume);

  // Starts `clip` for `owner` (may be null); 0 when nothing plays (empty or unknown clip, shut down).
  // A voice's volume follows its owner's volume times `scale` from frame to frame.
  VoiceId play(const std::string& clip, float scale, bool loop, bool oneShot, AudioSource* owner);
  void stop(VoiceId id);
  bool isPlaying(VoiceId id) const;
  std::size_t voiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    VoiceId id;
    Ref<AudioSource> owner;
    bool hasOwner;
    float scale;
    float sent;  // volume last given to the backends
    bool loop;
    double endsAt;  // unscaled seconds; loops never end on their own
  };
  float effectiveVolume(const Voice& v) const;
  // The path of `owner`'s object, written into sourcePath_ without allocating once it is long enough.
  std::string_view pathOf(const AudioSource& owner);
  void forEachBackend(const auto& f);

  Engine* engine_ = nullptr;
  AudioClipLibrary clips_;
  AudioRecorder recorder_;
  std::unique_ptr<AudioBackend> output_;
  std::vector<Voice> voices_;
  std::set<std::string> reported_;  // clip names already logged as missing
  std::string sourcePath_;
  VoiceId nextId_ = 1;
  float volume_ = 1;
  bool shutDown_ = false;
};

}  // namespace prowl
