// Installs the packages the game uses and registers every game component type.
#pragma once

namespace prowl {

class Automation;
class Engine;

// Also applies the stored display settings (quality level, fullscreen).
void installGame(Engine& engine);
// The automation requests that packages and the game answer (ads, adfinish, adclose).
void addGameAutomation(Automation& automation, Engine& engine);

}  // namespace prowl
