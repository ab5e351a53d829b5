// Camera shake for the virtual camera on the same object: a smooth wobble of its view, scaled by
// the profile and the two gains. Without a profile the camera is still.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/core/Behaviour.h"
#include "packages/vcam/NoiseProfile.h"

namespace prowl {

template <class T>
class TypeBuilder;

class CameraNoise : public Behaviour {
 public:
  static void describe(TypeBuilder<CameraNoise>& t);

  std::optional<NoiseProfile> profile;
  float amplitudeGain = 1;
  float frequencyGain = 1;

  void clearProfile() { profile.reset(); }
  bool isShaking() const;
  // The turn added to the camera's view this frame; identity when not shaking.
  glm::quat rotationOffset() const;
  // From the virtual camera's update, in its time.
  void advance(float dt);

 private:
  double phase_ = 0;  // noise time: seconds times frequency
};

}  // namespace prowl
