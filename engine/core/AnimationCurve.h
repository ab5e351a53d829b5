// A curve of keyframes (time, value) evaluated with smooth tangents; holds its end values outside.
#pragma once

#include <vector>

namespace prowl {

struct Keyframe {
  float time = 0;
  float value = 0;
  bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  float evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
  bool flatEnds_ = false;  // ease-in-out curves have zero tangents at both ends
};

}  // namespace prowl
