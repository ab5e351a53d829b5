// A sound held in memory: interleaved float PCM with a name and a loop hint.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace prowl {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, bool loop)
    : name_(std::move(name)), channels_(channels), samples_(std::move(samples)), loop_(loop) {
  if (channels_ != 1 && channels_ != 2)
    throw std::invalid_argument("audio clip '" + name_ + "': channels must be 1 or 2");
  if (samples_.size() % channels_ != 0)
    throw std::invalid_argument("audio clip '" + name_ + "': sample count is not a whole number of frames");
}

float AudioClip::peak() const {
  float p = 0.0f;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

float AudioClip::rms() const {
  if (samples_.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

float AudioClip::sample(std::size_t frame, int channel) const {
  if (frame >= frameCount()) return 0.0f;
  const int c = channels_ == 1 ? 0 : (channel != 0 ? 1 : 0);
  return samples_[frame * channels_ + c];
}

}  // namespace prowl
