// A sound held in memory: interleaved float PCM at the engine's mixing rate, with a name and a loop
// hint. Clips are synthesised from recipes or decoded from WAV files, and shared read-only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace prowl {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip() = default;
  // `samples` are interleaved when `channels` is 2; their count must be a multiple of `channels`.
  AudioClip(std::string name, int channels, std::vector<float> samples, bool loop = false);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return kSampleRate; }
  bool loop() const { return loop_; }
  const std::vector<float>& samples() const { return samples_; }

  std::size_t frameCount() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  float length() const { return static_cast<float>(frameCount()) / kSampleRate; }
  float peak() const;
  // Root mean square over all samples; a cheap loudness figure for checks and tools.
  float rms() const;

  // The sample of `channel` at `frame`; a mono clip answers the same for either channel.
  float sample(std::size_t frame, int channel = 0) const;

 private:
  std::string name_;
  int channels_ = 1;
  std::vector<float> samples_;
  bool loop_ = false;
};

}  // namespace prowl
