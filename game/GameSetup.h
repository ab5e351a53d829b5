// Installs the packages the game uses and registers every game component type.
#pragma once

namespace prowl {

class Engine;

void installGame(Engine& engine);

}  // namespace prowl
