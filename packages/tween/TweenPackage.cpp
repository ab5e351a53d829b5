// Installs the tween package: its component types and the tween system.
#include "packages/tween/TweenPackage.h"

#include "engine/core/Engine.h"
#include "packages/tween/TweenAnimation.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

void installTween(Engine& engine) {
  engine.types().add<TweenAnimation>();
  if (!engine.system<TweenSystem>()) engine.addSystem<TweenSystem>();
}

}  // namespace prowl
