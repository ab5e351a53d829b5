// Installs the hunted animals' AI package: its component types and its system.
#pragma once

namespace prowl {

class Engine;

void installWildlife(Engine& engine);

}  // namespace prowl
