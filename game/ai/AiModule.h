// Registers the animal AI component types.
#pragma once

namespace prowl {

class Engine;

void installAi(Engine& engine);

}  // namespace prowl
