// Installs the virtual-camera package: its component types and its system.
#pragma once

namespace prowl {

class Engine;

void installVcam(Engine& engine);

}  // namespace prowl
