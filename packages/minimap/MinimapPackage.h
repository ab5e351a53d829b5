// Installs the minimap package: its component types and its system.
#pragma once

namespace prowl {

class Engine;

void installMinimap(Engine& engine);

}  // namespace prowl
