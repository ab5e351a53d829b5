// Installs the navigation module: its component types and the navigation system.
#pragma once

namespace prowl {

class Engine;

void installNav(Engine& engine);

}  // namespace prowl
