// Registers the sound hub and the interface effects.
#pragma once

namespace prowl {

class Engine;

void installPresentation(Engine& engine);

}  // namespace prowl
