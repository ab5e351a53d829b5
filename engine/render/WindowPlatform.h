// The engine in a window: pumps the window's events into the engine's input at the start of each
// frame, and in the draw step draws the world from the main camera (terrain heightfields, models,
// particles) and the widgets over it. F3 shows frame times, F12 saves a screenshot into the data
// folder, F11 toggles fullscreen, whether pressed or sent by automation; Escape and every other key
// stay the game's. The display settings (DisplaySettings) are applied as they change: quality level,
// fullscreen and screen sleep. In play the window captures the mouse pointer for looking (see PointerCapture);
// the desktop only: with --platform android the pointer stays free for the on-screen controls.
//
//   Engine engine(config); installEngineModules(engine);
//   auto& window = engine.addSystem<WindowPlatform>(WindowPlatformOptions{});  // throws WindowError
//   while (window.runFrame(engine)) {}
//
// Sprite names of images are drawn as simple shapes (see ImageFillShape::shapeForSprite).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/input/PointerCapture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace prowl {

class Automation;
class Engine;

struct WindowPlatformOptions {
  WindowOptions window;
  RendererOptions renderer;
  int maxFps = 60;  // frames are paced to this (vsync may hold them back further); 0 for no limit
  std::filesystem::path screenshotFolder;  // F12; default <data folder>/screenshots
};

class WindowPlatform : public EngineSystem {
 public:
  // Opens the window; throws WindowError without a display or OpenGL 3.3.
  explicit WindowPlatform(const WindowPlatformOptions& options = {});
  ~WindowPlatform() override;

  int order() const override { return systemOrder::Window; }
  void attach(Engine& engine) override;
  void draw(Engine& engine) override;
  void sceneUnloading(Engine& engine, Scene& scene) override;
  void shutdown(Engine& engine) override;

  // One engine frame with the real time since the previous one. False once the window was closed
  // or the engine asked to quit.
  // A given frame time replaces the measured one (replaying a recorded run).
  bool runFrame(Engine& engine, std::optional<float> frameTime = {});
  // Adds the window's requests to automation: "screenshot" {path}, and `step` runs window frames.
  void attachAutomation(Automation& automation, Engine& engine);

  // Writes the last drawn frame to a PNG file; the error text, or nothing on success.
  std::optional<std::string> screenshot(const std::filesystem::path& path);
  Window& window() { return *window_; }
  // The frame cap, a quality setting: 0 for none.
  void setMaxFps(int fps) { options_.maxFps = fps < 0 ? 0 : fps; }
  int maxFps() const { return options_.maxFps; }
  bool pointerCaptured() const { return capture_.captured(); }
  Renderer& renderer() { return *renderer_; }
  bool closed() const { return closed_; }

  // Keys, buttons and touches a person pressed on the window (not injected input): what ends the
  // attract mode.
  std::uint64_t userPresses() const { return userPresses_; }

  // Called by the event backend.
  void onWindowClosed() { closed_ = true; }
  void onUserPress() { ++userPresses_; }
  void onFocusLost() { capture_.focusLost(); }

 private:
  struct Scenery;
  std::uint64_t userPresses_ = 0;
  void drawWorld(Engine& engine);
  static void gatherLights(Engine& engine, glm::vec3 eye, RenderEnvironment& env);
  void drawScatters(Engine& engine);
  void drawWidgets(Engine& engine);
  void saveRequestedScreenshot(Engine& engine);
  // The window's own keys and the pointer capture, from this frame's input.
  void updateWindowControls(Engine& engine);
  void pace();
  void releaseHeapAfterLoads();
  // The player's display settings (quality level, fullscreen, screen sleep), when they changed.
  void applyDisplaySettings(Engine& engine);

  WindowPlatformOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Scenery> scenery_;
  Engine* engine_ = nullptr;
  bool closed_ = false;
  bool screenshotRequested_ = false;
  bool haveLastFrame_ = false;
  std::chrono::steady_clock::time_point lastFrame_{};
  std::chrono::steady_clock::time_point nextFrame_{};  // when the paced next frame is due
  PointerCapture capture_;
  // Of the display settings last applied; the window's own options stand for the starting ones.
  std::uint64_t displayRevision_ = 0;
  static constexpr int kHeapReleaseDelay = 10;
  int framesToHeapRelease_ = kHeapReleaseDelay;  // counts down after start and after each load; -1 when done
};

}  // namespace prowl
