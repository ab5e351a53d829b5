// Installs the tween package: its component types and the tween system.
#pragma once

namespace prowl {

class Engine;

void installTween(Engine& engine);

}  // namespace prowl
