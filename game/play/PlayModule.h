// Registers the level-play component types.
#pragma once

namespace prowl {

class Engine;

void installPlay(Engine& engine);

}  // namespace prowl
