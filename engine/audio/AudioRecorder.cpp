// The headless audio backend: a bounded log of every play.
#include "engine/audio/AudioRecorder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace prowl {

// The set's transparent comparator lets a view be looked up directly, so a string is built only on
// first sight. No code here erases from names_, so the views held by logged plays stay valid, even
// after clear().
std::string_view AudioRecorder::intern(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) it = names_.emplace(name).first;
  return *it;
}

void AudioRecorder::play(const AudioVoice& voice) {
  // The log reaches kKeep + 1 entries just before trimming, so this one reservation covers its
  // full growth.
  if (plays_.capacity() == 0) plays_.reserve(kKeep + 1);
  AudioPlay p;
  p.voice = voice.id;
  p.clip = intern(voice.clip ? std::string_view(voice.clip->name()) : std::string_view());
  p.source = intern(voice.source);
  p.volume = voice.volume;
  p.listenerVolume = listenerVolume_;
  p.loop = voice.loop;
  p.oneShot = voice.oneShot;
  p.frame = voice.frame;
  p.time = voice.time;
  p.realtime = voice.realtime;
  plays_.push_back(p);
  // A long demo run plays thousands of sounds; the oldest go first, indices stay stable.
  if (plays_.size() > kKeep) {
    // At 20001 plays, 10001 are dropped and 10000 remain, so the costly front erase runs only once
    // per ten thousand plays.
    const std::size_t drop = plays_.size() - kKeep / 2;
    plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(drop));
    first_ += drop;
  }
}

void AudioRecorder::stop(VoiceId) { ++stops_; }

std::vector<AudioPlay> AudioRecorder::since(std::size_t index) const {
  // An index older than the retained log starts at its oldest play.
  const std::size_t from = index > first_ ? index - first_ : 0;
  if (from >= plays_.size()) return {};
  return {plays_.begin() + static_cast<std::ptrdiff_t>(from), plays_.end()};
}

std::size_t AudioRecorder::count(std::string_view clip) const {
  return static_cast<std::size_t>(
      std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlay& p) { return p.clip == clip; }));
}

void AudioRecorder::clear() {
  // Advancing first_ keeps next() from going backwards, so indices handed out before a clear still
  // work.
  first_ += plays_.size();
  plays_.clear();
  stops_ = 0;
}

}  // namespace prowl
