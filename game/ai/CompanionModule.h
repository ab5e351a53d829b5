// The companion's and the cut-scene's component types.
#pragma once

namespace prowl {

class Engine;

void installCompanion(Engine& engine);

}  // namespace prowl
