// Installs every engine module (types and systems) into an engine.
#pragma once

namespace prowl {

class Engine;

void installEngineModules(Engine& engine);

}  // namespace prowl
