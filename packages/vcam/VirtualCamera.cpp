// Virtual camera placement: follow, look-at, orbit input and noise, then the view it offers.
#include "packages/vcam/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/vcam/CameraCollider.h"
#include "packages/vcam/CameraNoise.h"
#include "packages/vcam/GroundFraming.h"
#include "packages/vcam/VcamSystem.h"

namespace prowl {

void VirtualCamera::describe(TypeBuilder<VirtualCamera>& t) {
  t.name("VirtualCamera");
  t.field("priority", &VirtualCamera::priority);
  t.field("follow", &VirtualCamera::follow);
  t.field("lookAt", &VirtualCamera::lookAt);
  t.field("fieldOfView", &VirtualCamera::fieldOfView);
  t.field("followOffset", &VirtualCamera::followOffset);
  t.field("binding", &VirtualCamera::binding);
  t.field("damping", &VirtualCamera::damping);
  t.field("lookAtOffset", &VirtualCamera::lookAtOffset);
  t.field("orbitXAxis", &VirtualCamera::orbitXAxis);
  t.field("orbitYAxis", &VirtualCamera::orbitYAxis);
  t.field("orbitSpeed", &VirtualCamera::orbitSpeed);
  t.field("orbitPitchMin", &VirtualCamera::orbitPitchMin);
  t.field("orbitPitchMax", &VirtualCamera::orbitPitchMax);
  t.property("isLive", &VirtualCamera::isLive);
  t.check([](VirtualCamera& v, const ReadContext& where) {
    // Negating the whole range test rejects NaN as well.
    if (!(v.fieldOfView > 0 && v.fieldOfView < 180))
      where.at("fieldOfView").fail("a field of view above 0 and below 180 degrees");
  });
}

VirtualCamera::~VirtualCamera() { unregister(); }

void VirtualCamera::onEnable() {
  // Makes the first updateState jump to the desired place instead of damping from wherever the
  // transform stood.
  snap_ = true;
  pulledIn_ = false;
  if (auto* sys = VcamSystem::of(engine())) {
    sys->add(*this);
    system_ = sys;
  } else {
    engine().log().error("VirtualCamera on " + gameObject().path() + ": the vcam package is not installed");
  }
  // Gives state() a usable view before the first updateState runs.
  state_ = CameraState{transform().position(), transform().rotation(), fieldOfView};
}

void VirtualCamera::onDisable() { unregister(); }
void VirtualCamera::onDestroy() { unregister(); }

// Disable, destroy and the destructor all come here; clearing system_ makes the later calls do
// nothing.
void VirtualCamera::unregister() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

bool VirtualCamera::isLive() const { return system_ && system_->best() == this; }

void VirtualCamera::updateState(float dt, VcamSystem& system) {
  if (!orbitXAxis.empty()) orbitYaw_ += system.inputAxis(orbitXAxis) * orbitSpeed.x * dt;
  // A positive axis value lowers the pitch, tipping the view up. The inner max keeps the clamp's
  // bounds in order: with the limits reversed, the pitch is held at orbitPitchMin.
  if (!orbitYAxis.empty())
    orbitPitch_ = std::clamp(orbitPitch_ - system.inputAxis(orbitYAxis) * orbitSpeed.y * dt, orbitPitchMin,
                             std::max(orbitPitchMin, orbitPitchMax));
  const glm::quat orbit = rotation::fromEuler({orbitPitch_, orbitYaw_, 0});

  Transform& self = transform();
  // Damping eases the unobstructed place; where a collider pulled the lens in is not its start.
  glm::vec3 pos = pulledIn_ ? unobstructed_ : self.position();
  glm::quat rot = self.rotation();
  Transform* target = follow.get();
  Transform* aim = lookAt.get();

  if (target) {
    glm::quat basis = orbit;
    if (binding == FollowBinding::LockToTarget)
      basis = target->rotation() * orbit;
    else if (binding == FollowBinding::LockToTargetYaw)
      basis = rotation::fromEuler({0, rotation::yawOf(rotation::forward(target->rotation())), 0}) * orbit;
    // Runs before the desired place is computed, because the tilt swings the offset as well as the
    // view. World binding is left out since it aims at the target rather than along basis.
    if (auto* framing = getComponent<GroundFraming>();
        framing && framing->isActiveAndEnabled() && binding != FollowBinding::World) {
      const glm::vec3 f = rotation::forward(basis);
      // A forward y of -0.5 gives a pitch of 30, positive being down. The clamp stops rounding
      // just beyond 1 from turning asin into NaN.
      const float pitch = glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
      const float yaw = rotation::yawOf(f);
      const float tilt = framing->pitchCorrection(target->position(), yaw, pitch, followOffset, fieldOfView, dt);
      // Rebuilt from pitch and yaw alone, so any roll taken from the target is dropped.
      basis = rotation::fromEuler({pitch + tilt, yaw, 0});
    }
    const glm::vec3 desired = target->position() + basis * followOffset;
    // The exponential makes the easing independent of frame rate: with damping 0.5 and dt 0.1, 18
    // % of the gap closes, and after 0.5 seconds 63 %.
    if (damping > 0 && !snap_)
      pos += (desired - pos) * (1.0f - std::exp(-std::max(dt, 0.0f) / damping));
    else
      pos = desired;
    // Kept before the collider moves pos; damping from the pulled-in place would drag the lens
    // toward the target frame after frame.
    unobstructed_ = pos;
    if (auto* collider = getComponent<CameraCollider>(); collider && collider->isActiveAndEnabled())
      pos = collider->resolve(target->position(), pos, dt);
    // An exact comparison, so a mere rounding difference also counts; that is harmless, as next
    // frame then starts from nearly the same point.
    pulledIn_ = pos != unobstructed_;
    // Without a look-at target the camera looks the way its frame faces (World: at the target).
    if (binding == FollowBinding::World) {
      const glm::vec3 d = target->position() - pos;
      // Closer than about 0.01 mm there is no usable direction, and the transform's rotation
      // stays.
      if (glm::dot(d, d) > 1e-10f) rot = rotation::lookRotation(d);
    } else {
      rot = basis;
    }
  }
  // Overrides the rotation chosen by the binding, and measures from the place after collision so
  // the aim stays true when pulled in.
  if (aim) {
    const glm::vec3 d = aim->position() + lookAtOffset - pos;
    if (glm::dot(d, d) > 1e-10f) rot = rotation::lookRotation(d);
  }
  // With neither target set, the transform is left alone and the state simply mirrors it.
  if (target || aim) self.setPositionAndRotation(pos, rot);
  snap_ = false;

  state_.position = pos;
  state_.rotation = rot;
  state_.fieldOfView = fieldOfView;
  if (auto* noise = getComponent<CameraNoise>(); noise && noise->isActiveAndEnabled()) {
    noise->advance(dt);
    // The shake goes into the state only. Written to the transform, it would feed into the
    // rotation read next frame. Multiplying on the right turns the view about its own axes.
    state_.rotation = rot * noise->rotationOffset();
  }
}

}  // namespace prowl
