// Installs the virtual-camera package: its component types and its system.
#include "packages/vcam/VcamPackage.h"

#include "engine/core/Engine.h"
#include "packages/vcam/CameraBrain.h"
#include "packages/vcam/CameraCollider.h"
#include "packages/vcam/CameraNoise.h"
#include "packages/vcam/GroundFraming.h"
#include "packages/vcam/SightlineFade.h"
#include "packages/vcam/VcamSystem.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

void installVcam(Engine& engine) {
  engine.types().add<VirtualCamera>();
  engine.types().add<CameraNoise>();
  engine.types().add<CameraBrain>();
  engine.types().add<CameraCollider>();
  engine.types().add<GroundFraming>();
  engine.types().add<SightlineFade>();
  // An engine that already has the system keeps it, along with its registered cameras and their
  // activation stamps. Virtual cameras look the system up in onEnable and log an error without it,
  // so install before enabling any.
  if (!engine.system<VcamSystem>()) engine.addSystem<VcamSystem>();
}

}  // namespace prowl
