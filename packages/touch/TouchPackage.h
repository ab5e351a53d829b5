// Installs the touch-controls package: the on-screen joystick, look pad and button types.
#pragma once

namespace prowl {

class Engine;

void installTouch(Engine& engine);

}  // namespace prowl
