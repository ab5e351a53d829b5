// Blending of camera states.
#include "packages/vcam/CameraState.h"

#include <algorithm>

#include "engine/math/Rotation.h"

namespace prowl {

// Mixes two views by a weight that is first clamped to 0..1, so a weight past either end gives a
// or b, not an overshoot.
CameraState CameraState::lerp(const CameraState& a, const CameraState& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  CameraState out;
  out.position = a.position + (b.position - a.position) * t;
  out.rotation = rotation::slerp(a.rotation, b.rotation, t);
  out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
  return out;
}

}  // namespace prowl
