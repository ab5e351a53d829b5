// A window for the tests that draw or take real device events: as fast as it can go, no
// multisampling, or the reason none could open (no display), which such a test skips with.
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/WindowPlatform.h"

namespace prowl::test {

inline WindowPlatform* openTestWindow(Engine& engine, glm::ivec2 size, std::string& whyNot) {
  WindowPlatformOptions options;
  options.window.size = size;
  options.window.vsync = false;
  options.renderer.settings.samples = 0;
  options.maxFps = 0;
  try {
    return &engine.addSystem<WindowPlatform>(options);
  } catch (const WindowError& e) {
    whyNot = std::string("no window: ") + e.what();
    return nullptr;
  }
}

}  // namespace prowl::test
