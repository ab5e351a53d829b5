// A sound held in memory: interleaved 16-bit PCM with a name and a loop hint.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace prowl {

namespace {
// Converts float samples to 16-bit storage once, in the constructor, and back to floats whenever a
// reader asks. floatSamples, peak, rms and sample all go through toFloat and so agree on the
// rounded values: a stored 16384 reads as 0.5 and the largest, 32767, as just under 1.
float toFloat(std::int16_t s) { return static_cast<float>(s) / AudioClip::kFullScale; }
}  // namespace

AudioClip::AudioClip(std::string name, int channels, const std::vector<float>& samples, bool loop)
    : name_(std::move(name)), channels_(channels), loop_(loop) {
  // Must come before the frame check below, which would divide by zero for 0 channels.
  if (channels_ != 1 && channels_ != 2)
    throw std::invalid_argument("audio clip '" + name_ + "': channels must be 1 or 2");
  if (samples.size() % static_cast<std::size_t>(channels_) != 0)
    throw std::invalid_argument("audio clip '" + name_ + "': sample count is not a whole number of frames");
  samples_.reserve(samples.size());
  for (float s : samples) {
    // NaN is replaced first because clamp would hand it on to lround, which has no defined answer
    // for it. The upper bound is one below full scale since 16 bits end at 32767: 1.0 scales to
    // 32768 and is stored as 32767, while -1.0 keeps its exact -32768.
    const float scaled = std::isnan(s) ? 0.0f : std::clamp(s * kFullScale, -kFullScale, kFullScale - 1.0f);
    samples_.push_back(static_cast<std::int16_t>(std::lround(scaled)));
  }
}

std::vector<float> AudioClip::floatSamples() const {
  std::vector<float> out;
  out.reserve(samples_.size());
  for (std::int16_t s : samples_) out.push_back(toFloat(s));
  return out;
}

float AudioClip::peak() const {
  float p = 0.0f;
  for (std::int16_t s : samples_) p = std::max(p, std::fabs(toFloat(s)));
  return p;
}

float AudioClip::rms() const {
  if (samples_.empty()) return 0.0f;
  double sum = 0.0;
  for (std::int16_t s : samples_) sum += static_cast<double>(toFloat(s)) * toFloat(s);
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

float AudioClip::sample(std::size_t frame, int channel) const {
  if (frame >= frameCount()) return 0.0f;
  const int c = channels_ == 1 ? 0 : (channel != 0 ? 1 : 0);
  return toFloat(samples_[frame * channels_ + c]);
}

}  // namespace prowl
