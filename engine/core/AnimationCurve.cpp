// Cubic Hermite evaluation with tangents from the neighbouring keys.
#include "engine/core/AnimationCurve.h"

#include <algorithm>

namespace prowl {

// Keys are sorted by time once, here, and evaluate relies on that order for its end checks and its
// binary search. Between two keys it blends their values and slopes with a cubic. With just two
// keys and no flat ends both slopes equal the chord, and the cubic collapses to a straight line,
// which is what linear relies on.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0}, {t1, v1}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  AnimationCurve c({{t0, v0}, {t1, v1}});
  // Zero end slopes give 3s² - 2s³ between the values: a quarter of the way from 0 to 1 yields
  // 0.15625.
  c.flatEnds_ = true;
  return c;
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  const std::size_t i = static_cast<std::size_t>(it - keys_.begin()) - 1;
  const Keyframe& a = keys_[i];
  const Keyframe& b = keys_[i + 1];
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  // An inner key's slope spans its two neighbours: keys (0, 0), (1, 2), (3, 3) give the middle one
  // 3 / 3 = 1. End keys use their single neighbour.
  auto slope = [&](std::size_t k) -> float {
    if (flatEnds_ && (k == 0 || k + 1 == keys_.size())) return 0;
    if (keys_.size() == 2) return (keys_[1].value - keys_[0].value) / (keys_[1].time - keys_[0].time);
    const Keyframe& p = keys_[k == 0 ? 0 : k - 1];
    const Keyframe& n = keys_[std::min(k + 1, keys_.size() - 1)];
    const float dt = n.time - p.time;
    return dt > 0 ? (n.value - p.value) / dt : 0;
  };
  // Slopes are per unit of time but s runs from 0 to 1, hence the scaling by span.
  const float m0 = slope(i) * span, m1 = slope(i + 1) * span;
  const float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

}  // namespace prowl
