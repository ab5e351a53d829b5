// Installs the effects module: particle systems, cameras and lights, and the particle pass.
#pragma once

namespace prowl {

class Engine;

void installFx(Engine& engine);

}  // namespace prowl
