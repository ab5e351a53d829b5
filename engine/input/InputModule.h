// Installs the input module: the input system (the module has no component types).
#pragma once

namespace prowl {

class Engine;

void installInput(Engine& engine);

}  // namespace prowl
