// The brain's choice of virtual camera, its blends, and the write to the main camera.
#include "packages/vcam/CameraBrain.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/fx/Camera.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/vcam/VcamSystem.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

void CameraBrain::describe(TypeBuilder<CameraBrain>& t) {
  t.name("CameraBrain");
  t.field("blendTime", &CameraBrain::blendTime);
  t.field("blendStyle", &CameraBrain::blendStyle);
  t.field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
  t.property("isBlending", &CameraBrain::isBlending);
  t.property("activeCamera", [](const CameraBrain& b) {
    VirtualCamera* c = b.activeCamera();
    return c ? c->gameObject().path() : std::string();
  });
}

CameraBrain::~CameraBrain() { unregister(); }

void CameraBrain::onEnable() {
  if (auto* sys = VcamSystem::of(engine())) {
    sys->add(*this);
    system_ = sys;
  } else {
    engine().log().error("CameraBrain on " + gameObject().path() + ": the vcam package is not installed");
  }
}

void CameraBrain::onDisable() {
  unregister();
  live_.reset();
  hasOutput_ = false;
  blending_ = false;
}

void CameraBrain::onDestroy() { unregister(); }

void CameraBrain::unregister() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

float CameraBrain::blendProgress() const {
  if (!blending_ || blendDuration_ <= 0) return blending_ ? 0.0f : 1.0f;
  return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

void CameraBrain::updateCamera(float dt, VcamSystem& system) {
  VirtualCamera* best = system.best();
  if (!best) {
    // Nothing to follow: whatever else moves the camera may do so; the next camera cuts in.
    live_.reset();
    hasOutput_ = false;
    blending_ = false;
    return;
  }
  if (best != live_.get()) {
    const bool blend = hasOutput_ && blendStyle != BlendStyle::Cut && blendTime > 0;
    // A blend interrupted mid-way starts the next one from what is on screen now.
    from_ = output_;
    blending_ = blend;
    // The frame that switches counts, so a blend of 0.5 s is over 0.5 s later.
    blendElapsed_ = std::max(dt, 0.0f);
    blendDuration_ = blendTime;
    live_.reset(best);
  } else if (blending_) {
    blendElapsed_ += std::max(dt, 0.0f);
  }

  CameraState out = best->state();
  if (blending_) {
    if (blendElapsed_ >= blendDuration_) {
      blending_ = false;
    } else {
      float t = blendElapsed_ / blendDuration_;
      if (blendStyle == BlendStyle::EaseInOut) t = t * t * (3 - 2 * t);
      out = CameraState::lerp(from_, out, t);
    }
  }
  write(out);
}

void CameraBrain::write(const CameraState& s) {
  output_ = s;
  hasOutput_ = true;
  transform().setPositionAndRotation(s.position, s.rotation);
  if (auto* cam = getComponent<Camera>()) cam->fieldOfView = s.fieldOfView;
}

}  // namespace prowl
