// Deterministic smooth noise for camera shake.
#include "packages/vcam/CameraNoise.h"

#include <cmath>

#include "engine/math/Rotation.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

namespace {
constexpr double kTau = 6.283185307179586;

// Three incommensurate sines: smooth, never quite repeating, within [-1, 1].
float wobble(double t, double offset) {
  return static_cast<float>(0.6 * std::sin(kTau * t + offset) + 0.3 * std::sin(kTau * 2.31 * t + 1.3 + offset) +
                            0.1 * std::sin(kTau * 4.79 * t + 2.1 + offset));
}
}  // namespace

void CameraNoise::describe(TypeBuilder<CameraNoise>& t) {
  t.name("CameraNoise");
  t.field("profile", &CameraNoise::profile);
  t.field("amplitudeGain", &CameraNoise::amplitudeGain);
  t.field("frequencyGain", &CameraNoise::frequencyGain);
  t.property("isShaking", &CameraNoise::isShaking);
  t.op("clearProfile", &CameraNoise::clearProfile);
}

bool CameraNoise::isShaking() const { return profile && profile->amplitude * amplitudeGain != 0; }

void CameraNoise::advance(float dt) {
  if (!profile || !(dt > 0)) return;
  // Integrated, so a change of frequency does not jump the wobble.
  phase_ += static_cast<double>(dt) * profile->frequency * frequencyGain;
}

glm::quat CameraNoise::rotationOffset() const {
  if (!isShaking()) return glm::quat(1, 0, 0, 0);
  const float a = profile->amplitude * amplitudeGain;
  return rotation::fromEuler({a * wobble(phase_, 0.0), a * wobble(phase_, 2.7), 0.5f * a * wobble(phase_, 5.1)});
}

}  // namespace prowl
