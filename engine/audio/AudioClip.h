// A sound held in memory: interleaved 16-bit PCM at the engine's mixing rate (what the device plays,
// at half the size of floats), with a name and a loop hint. Clips are synthesised from recipes or
// decoded from WAV files, and shared read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace prowl {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;
  // Full scale of the 16-bit samples: -1 is -32768, and values beyond +-1 are clipped.
  static constexpr float kFullScale = 32768.0f;

  AudioClip() = default;
  // `samples` are interleaved when `channels` is 2; their count must be a multiple of `channels`.
  AudioClip(std::string name, int channels, const std::vector<float>& samples, bool loop = false);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return kSampleRate; }
  bool loop() const { return loop_; }
  // The interleaved samples as the device takes them.
  const std::vector<std::int16_t>& pcm() const { return samples_; }
  // All samples as floats in [-1, 1), for files that keep floats.
  std::vector<float> floatSamples() const;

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
  std::vector<std::int16_t> samples_;
  bool loop_ = false;
};

}  // namespace prowl
