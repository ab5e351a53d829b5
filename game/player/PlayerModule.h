// Registers the player animal's component types and the small scene behaviours.
#pragma once

namespace prowl {

class Engine;

void installPlayer(Engine& engine);

}  // namespace prowl
