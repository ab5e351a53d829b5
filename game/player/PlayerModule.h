// Registers the player animal's component types (and the sound hub its hooks play through).
#pragma once

namespace prowl {

class Engine;

void installPlayer(Engine& engine);

}  // namespace prowl
