// Installs the effects module: particle systems, cameras, lights and water, and the particle pass.
#include "engine/fx/FxModule.h"

#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/Light.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Water.h"

namespace prowl {

void installFx(Engine& engine) {
  engine.types().add<ParticleSystem>();
  engine.types().add<Camera>();
  engine.types().add<Light>();
  engine.types().add<Water>();
  if (!engine.system<FxSystem>()) engine.addSystem<FxSystem>();
}

}  // namespace prowl
