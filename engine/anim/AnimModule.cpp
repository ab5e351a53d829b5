// Installs the animation module: the Animator type and the animation system (frame step 7).
#include "engine/anim/AnimModule.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace prowl {

void installAnim(Engine& engine) {
  engine.types().add<Animator>();
  if (!engine.system<AnimationSystem>()) engine.addSystem<AnimationSystem>();
}

}  // namespace prowl
