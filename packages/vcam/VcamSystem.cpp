// Live virtual cameras, their choice, and the per-engine input-axis provider.
#include "packages/vcam/VcamSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "packages/vcam/CameraBrain.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

// Keeps the registered virtual cameras, stamps each registration with a growing number and picks
// the one to show by priority, then by newest stamp. In a frame, cameras() updates the virtual
// cameras first and the brains second, so a brain finds views already worked out for that frame.
// Axis reads go to the installed provider while it is valid, otherwise to the engine's input.
VcamSystem* VcamSystem::of(Engine& engine) { return engine.system<VcamSystem>(); }

void VcamSystem::setInputAxisProvider(AxisProvider provider, const Object* owner) {
  provider_ = std::move(provider);
  // Tells a provider given without an owner from one whose owner has died, since owner_ is expired
  // in both cases.
  hasOwner_ = owner != nullptr;
  owner_ = owner ? owner->lifetime() : std::weak_ptr<void>();
}

bool VcamSystem::hasInputAxisProvider() const { return provider_ && !(hasOwner_ && owner_.expired()); }

float VcamSystem::inputAxis(std::string_view axisName) const {
  if (hasInputAxisProvider()) return provider_(axisName);
  if (engine_)
    if (auto* in = engine_->system<InputSystem>()) return in->input().getAxis(axisName);
  return 0.0f;
}

void VcamSystem::add(VirtualCamera& camera) {
  // Removing first keeps one entry per camera, and the fresh stamp makes a re-added camera win
  // ties.
  remove(camera);
  live_.push_back({&camera, nextStamp_++});
}

void VcamSystem::remove(VirtualCamera& camera) {
  std::erase_if(live_, [&](const Live& l) { return l.camera == &camera; });
}

void VcamSystem::add(CameraBrain& brain) { brains_.add(brain); }

void VcamSystem::remove(CameraBrain& brain) { brains_.remove(brain); }

uint64_t VcamSystem::activationStamp(const VirtualCamera& camera) const {
  for (const Live& l : live_)
    if (l.camera == &camera) return l.stamp;
  // 0 means not registered, as stamps start at 1.
  return 0;
}

VirtualCamera* VcamSystem::best() const {
  const Live* pick = nullptr;
  for (const Live& l : live_) {
    if (!l.camera->isActiveAndEnabled()) continue;
    if (!pick || l.camera->priority > pick->camera->priority ||
        (l.camera->priority == pick->camera->priority && l.stamp > pick->stamp))
      pick = &l;
  }
  return pick ? pick->camera : nullptr;
}

void VcamSystem::cameras(Engine& engine) {
  const float dt = engine.time().deltaTime;
  // Snapshot: a camera's update may not add or remove cameras, but guard against it anyway.
  scratch_.clear();
  for (const Live& l : live_) scratch_.push_back(l.camera);
  for (VirtualCamera* c : scratch_) {
    // An earlier update may have removed this camera, so its pointer is only compared, not
    // followed, until it is found in live_.
    if (std::none_of(live_.begin(), live_.end(), [&](const Live& l) { return l.camera == c; })) continue;
    if (c->isActiveAndEnabled()) engine.world().guarded(*c, "virtual camera", [&] { c->updateState(dt, *this); });
  }
  brains_.forEach([&](CameraBrain& b) {
    if (!b.isActiveAndEnabled()) return;
    const float bdt = b.ignoreTimeScale ? engine.time().unscaledDeltaTime : dt;
    engine.world().guarded(b, "camera brain", [&] { b.updateCamera(bdt, *this); });
  });
}

}  // namespace prowl
