// The game window: an SDL2 window with an OpenGL 3.3 core context, vsync, resizing, fullscreen and
// pointer capture. Events are pumped into a WindowListener in engine terms.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/WindowListener.h"

namespace prowl {

// The window or its OpenGL context could not be made (no display, no OpenGL 3.3).
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "Prowl";
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // made but not shown (tools)
};

class Window {
 public:
  // Throws WindowError when no window or context can be made.
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every waiting event to the listener. Returns false once the window was asked to close.
  bool pumpEvents(WindowListener& listener);
  void swapBuffers();

  glm::ivec2 size() const;          // window pixels (the unit of pointer positions)
  glm::ivec2 drawableSize() const;  // framebuffer pixels
  bool fullscreen() const;
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen()); }
  // Whether the desktop's screen saver and display sleep may start while the game runs.
  void setScreenSaverAllowed(bool allowed);
  bool screenSaverAllowed() const;
  // Relative mouse mode: the pointer hidden and held, its motion still reported.
  void setPointerCaptured(bool captured);
  bool pointerCaptured() const;
  void setVsync(bool on);
  bool closeRequested() const { return closeRequested_; }
  void setTitle(const std::string& title);
  std::string glVersion() const;
  std::string glRenderer() const;

  // Puts synthetic events into the window's own queue, to be handled by the next pumpEvents exactly
  // like a device's (window tests, tools).
  void postMouseButton(glm::vec2 position, int button, bool down);
  // `delta`: the motion it reports, which is what turns the view while the pointer is captured.
  void postMouseMove(glm::vec2 position, glm::vec2 delta = {0, 0});
  void postKey(Key key, bool down);

  // For the renderer's own .cpp only: the SDL window, its GL context, and a hook that sees every raw
  // SDL event before it is translated (the GUI back end wants them).
  void* nativeWindow() const;
  void* nativeContext() const;
  void setRawEventHook(std::function<void(const void* sdlEvent)> hook);

 private:
  struct Impl;
  struct Events;
  std::unique_ptr<Impl> impl_;
  bool closeRequested_ = false;
};

}  // namespace prowl
