// Frames a following virtual camera on uneven ground: tilts its view so the skyline ahead stays in
// the picture and the lens clears the slope behind the target, leaving the pull-in to the camera
// collider only when tilting is not enough. The view's own pitch (the player's look) is kept where
// both allow it.
#pragma once

#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"

namespace prowl {

template <class T>
class TypeBuilder;

class CameraCollider;

class GroundFraming : public Behaviour {
 public:
  static void describe(TypeBuilder<GroundFraming>& t);

  float skylineMargin = 4;     // degrees kept between the skyline and the top or bottom of the view
  float lookAhead = 200;       // metres of ground ahead searched for the skyline
  float clearance = 0.35f;     // the line from the target to the lens stays this far above the ground
  float maxLift = 40;          // degrees the view may tip down to clear the ground behind
  float responseTime = 0.35f;  // seconds to take most of a change of tilt; 0 follows at once

  // From the virtual camera, each frame: the pitch in degrees (positive tips the view down) to add
  // to a view whose frame is `yaw` and `pitch`, whose lens sits `offset` (in that frame) from
  // `target`, with a vertical field of view of `fieldOfView` degrees.
  float pitchCorrection(glm::vec3 target, float yaw, float pitch, glm::vec3 offset, float fieldOfView, float dt);
  float correction() const { return correction_; }

 protected:
  void onEnable() override;

 private:
  // The elevation in degrees of the highest ground seen from `eye` along `heading`; none without ground.
  std::optional<float> skylineFrom(glm::vec3 eye, glm::vec3 heading);
  bool lineClear(glm::vec3 target, glm::vec3 lens);

  CameraCollider* heights_ = nullptr;
  float correction_ = 0;
  bool snap_ = true;
};

}  // namespace prowl
