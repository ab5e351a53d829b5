// Installs the store module: the persistent store system.
#pragma once

namespace prowl {

class Engine;

void installStore(Engine& engine);

}  // namespace prowl
