// Registers the menus' component types.
#pragma once

namespace prowl {

class Engine;

void installMenus(Engine& engine);

}  // namespace prowl
