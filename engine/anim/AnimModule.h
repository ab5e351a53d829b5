// Installs the animation module: the Animator type and the animation system (frame step 7).
#pragma once

namespace prowl {

class Engine;

void installAnim(Engine& engine);

}  // namespace prowl
