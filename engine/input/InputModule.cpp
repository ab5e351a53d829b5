// Installs the input module.
#include "engine/input/InputModule.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace prowl {

void installInput(Engine& engine) {
  if (!engine.system<InputSystem>()) engine.addSystem<InputSystem>();
}

}  // namespace prowl
