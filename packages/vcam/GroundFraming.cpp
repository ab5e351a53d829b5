// Ground framing: the skyline bounds the tilt, the slope behind sets how far down it tips.
#include "packages/vcam/GroundFraming.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/math/Rotation.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/vcam/CameraCollider.h"

namespace prowl {

namespace {
constexpr float kLiftStep = 2;         // degrees per try when tipping the view down
constexpr float kFirstSample = 2;      // metres ahead of the eye where the skyline search starts
constexpr float kSampleGrowth = 1.2f;  // each skyline sample this much farther than the last
constexpr int kLineSamples = 12;
}  // namespace

void GroundFraming::describe(TypeBuilder<GroundFraming>& t) {
  t.name("GroundFraming");
  t.field("skylineMargin", &GroundFraming::skylineMargin);
  t.field("lookAhead", &GroundFraming::lookAhead);
  t.field("clearance", &GroundFraming::clearance);
  t.field("maxLift", &GroundFraming::maxLift);
  t.field("responseTime", &GroundFraming::responseTime);
  t.property("correction", &GroundFraming::correction);
  t.check([](GroundFraming& g, const ReadContext& where) {
    const auto atLeastZero = [&](float v, const char* field) {
      if (!(v >= 0) || !std::isfinite(v)) where.at(field).fail("a finite value of 0 or more");
    };
    atLeastZero(g.skylineMargin, "skylineMargin");
    atLeastZero(g.lookAhead, "lookAhead");
    atLeastZero(g.clearance, "clearance");
    atLeastZero(g.maxLift, "maxLift");
    atLeastZero(g.responseTime, "responseTime");
  });
}

void GroundFraming::onEnable() {
  // The ground is read through the collider's list of terrains; a camera switched on starts framed.
  heights_ = getComponent<CameraCollider>();
  snap_ = true;
  correction_ = 0;
}

float GroundFraming::pitchCorrection(glm::vec3 target, float yaw, float pitch, glm::vec3 offset, float fieldOfView,
                                     float dt) {
  if (!heights_ || !heights_->isActiveAndEnabled()) return 0;
  const auto lensAt = [&](float p) { return target + rotation::fromEuler({p, yaw, 0}) * offset; };
  const float half = fieldOfView * 0.5f;
  float low = -90, high = 90;
  const float y = glm::radians(yaw);
  if (auto skyline = skylineFrom(lensAt(pitch), {std::sin(y), 0, std::cos(y)})) {
    // The view spans the elevations -pitch - half to -pitch + half.
    low = -*skyline - half + skylineMargin;
    high = -*skyline + half - skylineMargin;
    if (low > high) low = high = -*skyline;
  }
  float want = std::clamp(pitch, low, high);
  // Tip down, within the skyline's bound, until the lens clears the slope behind; what tipping
  // cannot clear the collider pulls in. A view that looks up is pulled in, never tipped.
  if (want >= 0 && !lineClear(target, lensAt(want))) {
    float lifted = std::min(want + maxLift, high);
    for (float p = want + kLiftStep; p < lifted; p += kLiftStep) {
      if (lineClear(target, lensAt(p))) {
        lifted = p;
        break;
      }
    }
    want = std::max(want, lifted);
  }
  const float aim = want - pitch;
  if (snap_ || responseTime <= 0)
    correction_ = aim;
  else
    correction_ += (aim - correction_) * (1.0f - std::exp(-3.0f * std::max(dt, 0.0f) / responseTime));
  snap_ = false;
  return correction_;
}

std::optional<float> GroundFraming::skylineFrom(glm::vec3 eye, glm::vec3 heading) {
  std::optional<float> best;
  for (float d = kFirstSample; d <= lookAhead; d *= kSampleGrowth) {
    const glm::vec3 p = eye + heading * d;
    const float h = heights_->terrainHeightAt(p);
    if (!std::isfinite(h)) break;  // past the edge of the ground
    const float e = glm::degrees(std::atan2(h - eye.y, d));
    best = best ? std::max(*best, e) : e;
  }
  return best;
}

bool GroundFraming::lineClear(glm::vec3 target, glm::vec3 lens) {
  for (int i = 1; i <= kLineSamples; ++i) {
    const glm::vec3 p = target + (lens - target) * (float(i) / kLineSamples);
    if (p.y < heights_->terrainHeightAt(p) + clearance) return false;
  }
  return true;
}

}  // namespace prowl
