// Linear blending between gradient keys.
#include "game/play/ColorGradient.h"

#include <algorithm>

namespace prowl {

// Finds the two keys around a time and blends their four channels linearly, relying on the keys
// being in ascending time.
Color ColorGradient::Evaluate(float time) const {
  if (keys.empty()) return Color{};
  if (time <= keys.front().time) return keys.front().color;
  if (time >= keys.back().time) return keys.back().color;
  // The returns above leave times between the end keys, so the key found has one before it. With
  // keys at 0 and 0.5, time 0.25 gives a fraction of 0.5.
  auto after = std::find_if(keys.begin(), keys.end(), [time](const ColorGradientKey& k) { return k.time > time; });
  const ColorGradientKey& hi = *after;
  const ColorGradientKey& lo = *(after - 1);
  const float span = hi.time - lo.time;
  const float f = span > 0 ? (time - lo.time) / span : 1.0f;
  auto mix = [f](float a, float b) { return a + (b - a) * f; };
  return Color{mix(lo.color.r, hi.color.r), mix(lo.color.g, hi.color.g), mix(lo.color.b, hi.color.b),
               mix(lo.color.a, hi.color.a)};
}

}  // namespace prowl
