// Installs the ui module: its widget types and the ui system (and the input module it needs).
#pragma once

namespace prowl {

class Engine;

void installUi(Engine& engine);

}  // namespace prowl
