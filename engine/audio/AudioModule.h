// Installs the audio module: its component types and the audio system.
#pragma once

namespace prowl {

class Engine;

void installAudio(Engine& engine);

}  // namespace prowl
