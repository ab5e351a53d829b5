// The headless audio backend: keeps every play (clip, source, volume, loop, frame, time) for tests
// and the automation `sounds` request. The audio system feeds it in the window too.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace prowl {

// Names are views into the recorder's own copies, so a play is recorded without allocating.
struct AudioPlay {
  VoiceId voice = 0;
  std::string_view clip;
  std::string_view source;
  float volume = 1;
  float listenerVolume = 1;  // the global volume when it started
  bool loop = false;
  bool oneShot = false;
  long frame = 0;
  double time = 0;
  double realtime = 0;
};

class AudioRecorder : public AudioBackend {
 public:
  void play(const AudioVoice& voice) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId, float) override {}
  void setMasterVolume(float volume) override { listenerVolume_ = volume; }

  // Plays from index `since` on; `next()` is the index to ask from next time.
  std::vector<AudioPlay> since(std::size_t index) const;
  std::size_t next() const { return first_ + plays_.size(); }
  std::size_t count(std::string_view clip) const;
  std::size_t stops() const { return stops_; }
  const std::vector<AudioPlay>& recent() const { return plays_; }
  void clear();

 private:
  static constexpr std::size_t kKeep = 20000;
  // The one copy of each clip and source name seen; a set keeps each string where it is.
  std::string_view intern(std::string_view name);

  std::vector<AudioPlay> plays_;
  std::set<std::string, std::less<>> names_;
  std::size_t first_ = 0;  // index of plays_[0] since the start
  std::size_t stops_ = 0;
  float listenerVolume_ = 1;
};

}  // namespace prowl
