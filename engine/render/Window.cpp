// SDL2 window, OpenGL context and event translation into engine keys, pointers and gamepads.
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace prowl {

namespace {

// Keys by the symbol on the key, so a layout's letters land where they are printed.
Key keyFromSdl(SDL_Keycode k) {
  // The offset within a run of symbols carries over to Key, so A to Z, Alpha0 to Alpha9 and F1 to
  // F12 must each stay consecutive in that enum. SDLK_c is 99 and SDLK_a is 97, so the offset 2
  // gives the third letter after Key::A's own place in the count, Key::C.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_SPACE:
      return Key::Space;
    // Both enter keys report as Return, so listeners cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_INSERT:
      return Key::Insert;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_EQUALS:
      return Key::Equals;
    case SDLK_COMMA:
      return Key::Comma;
    case SDLK_PERIOD:
      return Key::Period;
    case SDLK_SLASH:
      return Key::Slash;
    case SDLK_SEMICOLON:
      return Key::Semicolon;
    case SDLK_QUOTE:
      return Key::Quote;
    case SDLK_LEFTBRACKET:
      return Key::LeftBracket;
    case SDLK_RIGHTBRACKET:
      return Key::RightBracket;
    case SDLK_BACKSLASH:
      return Key::Backslash;
    case SDLK_BACKQUOTE:
      return Key::BackQuote;
    // Key::None makes Events::key drop the press.
    default:
      return Key::None;
  }
}

// An empty result means the engine has no such button, and padButton then reports nothing.
std::optional<GamepadButton> buttonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

std::optional<GamepadAxis> axisFromSdl(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return GamepadAxis::RightTrigger;
    default:
      return std::nullopt;
  }
}

// SDL counts left 1, middle 2, right 3, while the engine counts left 0, right 1, middle 2, so this
// is a table and not a subtraction. Side buttons give -1, which Events::mouseButton drops.
int mouseButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// The constructor starts and ~Impl stops this same set. SDL counts users of each subsystem, so the
// two calls must name the same ones to balance.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

}  // namespace

// Owns the SDL handles and keeps SDL types out of the header. Null or -1 marks what has not been
// made yet.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_GameController* pad = nullptr;
  // Instance id of the open pad. Button, axis and removal events are matched against it, and -1
  // matches no real device.
  SDL_JoystickID padId = -1;
  std::function<void(const void*)> rawHook;
  // Set only after SDL_InitSubSystem succeeds, so a failed start is not answered by a quit.
  bool started = false;

  // Runs in reverse order of making: the context goes before its window, and the subsystems stop
  // last because the other calls still need them.
  ~Impl() {
    if (pad) SDL_GameControllerClose(pad);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (started) SDL_QuitSubSystem(kSubsystems);
  }
};

// impl_ is complete before the body runs, so when a step below throws, ~Impl still frees whatever
// was made so far, even though ~Window does not run.
Window::Window(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
  // Touches arrive as touch events only: SDL's synthetic mouse copies would press buttons twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The other direction too: a real mouse must not also arrive as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays the process's business
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    throw WindowError(std::string("cannot start the window system: ") + SDL_GetError());
  }
  impl_->started = true;
  // SDL picks the window's pixel format and the context version from these attributes, so they
  // must be set before SDL_CreateWindow and SDL_GL_CreateContext.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own target and copies the colour here: a depth and stencil buffer
  // for the window would take a screenful of memory and never be used.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  // High DPI lets the framebuffer have more pixels than the window has units, which is why size()
  // and drawableSize() can differ.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Desktop fullscreen covers the screen at its present resolution instead of switching the
  // display mode.
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(1, options.size.x), std::max(1, options.size.y), flags);
  if (!impl_->window) throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
  impl_->context = SDL_GL_CreateContext(impl_->window);
  if (!impl_->context) throw WindowError(std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
  // The version check, glVersion() and the swap interval below all act on the current context, so
  // this comes before them.
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // epoxy reports ten times the major version plus the minor: 3.3 is 33 and 4.6 is 46.
  if (epoxy_gl_version() < 33) throw WindowError("OpenGL 3.3 or newer is needed, got " + glVersion());
  setVsync(options.vsync);
}

// Defaulted here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Window::~Window() = default;

// Each SDL event kind, in engine terms.
struct Window::Events {
  // Borrowed references: pumpEvents builds an Events on its stack for one call. Being nested in
  // Window gives it access to impl_ and closeRequested_.
  Window& window;
  WindowListener& listener;

  void dispatch(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        closed();
        break;
      case SDL_WINDOWEVENT:
        windowEvent(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key(e.key);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        mouseButton(e.button);
        break;
      case SDL_MOUSEMOTION:
        mouseMotion(e.motion);
        break;
      case SDL_MOUSEWHEEL:
        mouseWheel(e.wheel);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        finger(e.tfinger);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        padAdded(e.cdevice);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        padRemoved(e.cdevice);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        padButton(e.cbutton);
        break;
      case SDL_CONTROLLERAXISMOTION:
        padAxis(e.caxis);
        break;
      default:
        break;
    }
  }

  // Reached from SDL_QUIT and from the window's own close event. SDL sends both when the last
  // window closes, so onQuit may come twice and must bear it. The flag is not cleared again, so
  // every later pumpEvents returns false.
  void closed() {
    window.closeRequested_ = true;
    listener.onQuit();
  }

  void windowEvent(const SDL_WindowEvent& w) {
    // SIZE_CHANGED follows resizes by the user and by the program alike, whereas SDL's RESIZED
    // event leaves out the latter.
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) listener.onResize(window.size());
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST) listener.onFocusLost();
    if (w.event == SDL_WINDOWEVENT_CLOSE) closed();
  }

  void key(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;
    const Key key = keyFromSdl(k.keysym.sym);
    if (key != Key::None) listener.onKey(key, k.type == SDL_KEYDOWN);
  }

  void mouseButton(const SDL_MouseButtonEvent& b) {
    // Backs up the hint set in the constructor: a mouse event made from a touch would double the
    // one finger() reports.
    if (b.which == SDL_TOUCH_MOUSEID) return;
    const int button = mouseButtonFromSdl(b.button);
    if (button >= 0) listener.onMouseButton(button, b.type == SDL_MOUSEBUTTONDOWN, {float(b.x), float(b.y)});
  }

  void mouseMotion(const SDL_MouseMotionEvent& m) {
    if (m.which == SDL_TOUCH_MOUSEID) return;
    // The delta is passed on as SDL gives it, not worked out from positions, since in relative
    // mode motion goes on while the pointer is held.
    listener.onMouseMove({float(m.x), float(m.y)}, {float(m.xrel), float(m.yrel)});
  }

  void mouseWheel(const SDL_MouseWheelEvent& w) {
    if (w.which == SDL_TOUCH_MOUSEID) return;
    // With natural scrolling SDL reports negated steps and marks them flipped. Negating again
    // gives the plain direction: a flipped y of -2 becomes 2.
    const float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    listener.onMouseWheel({float(w.x) * flip, float(w.y) * flip});
  }

  void finger(const SDL_TouchFingerEvent& f) {
    // SDL gives finger positions as fractions of the window. In a window 1280 wide, an x of 0.25
    // becomes 320, the same unit as mouse positions.
    const glm::vec2 s = window.size();
    const TouchAction action = f.type == SDL_FINGERDOWN ? TouchAction::Down
                               : f.type == SDL_FINGERUP ? TouchAction::Up
                                                        : TouchAction::Move;
    listener.onTouch(static_cast<std::int64_t>(f.fingerId), action, {f.x * s.x, f.y * s.y});
  }

  // One pad is used at a time; others are ignored while it is open. Here d.which is a device
  // index, which can shift as devices come and go, so the lasting instance id is stored for
  // matching later events.
  void padAdded(const SDL_ControllerDeviceEvent& d) {
    Impl& impl = *window.impl_;
    if (impl.pad || !SDL_IsGameController(d.which)) return;
    impl.pad = SDL_GameControllerOpen(d.which);
    if (impl.pad) impl.padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(impl.pad));
  }

  void padRemoved(const SDL_ControllerDeviceEvent& d) {
    Impl& impl = *window.impl_;
    // Unlike in padAdded, d.which is an instance id here, so it compares directly with padId.
    if (!impl.pad || d.which != impl.padId) return;
    SDL_GameControllerClose(impl.pad);
    impl.pad = nullptr;
    impl.padId = -1;
    listener.onGamepadRemoved();
  }

  void padButton(const SDL_ControllerButtonEvent& b) {
    if (b.which != window.impl_->padId) return;
    if (auto button = buttonFromSdl(b.button)) listener.onGamepadButton(*button, b.type == SDL_CONTROLLERBUTTONDOWN);
  }

  void padAxis(const SDL_ControllerAxisEvent& a) {
    if (a.which != window.impl_->padId) return;
    if (auto axis = axisFromSdl(a.axis)) {
      const bool trigger = *axis == GamepadAxis::LeftTrigger || *axis == GamepadAxis::RightTrigger;
      // SDL's range is -32768 to 32767, so full left divides to slightly below -1 and the clamp
      // brings it back. Triggers are held to 0 to 1.
      listener.onGamepadAxis(*axis, std::clamp(float(a.value) / 32767.0f, trigger ? 0.0f : -1.0f, 1.0f));
    }
  }
};

bool Window::pumpEvents(WindowListener& listener) {
  Events events{*this, listener};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The hook gets a pointer to the loop's own event, which the next poll overwrites, so it must
    // copy what it wants to keep.
    if (impl_->rawHook) impl_->rawHook(&e);
    events.dispatch(e);
  }
  // The queue is drained even after a close request, so events behind it still reach the listener.
  return !closeRequested_;
}

void Window::swapBuffers() { SDL_GL_SwapWindow(impl_->window); }

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void Window::setFullscreen(bool on) { SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void Window::setScreenSaverAllowed(bool allowed) {
  if (allowed)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

bool Window::screenSaverAllowed() const { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void Window::setPointerCaptured(bool captured) {
  // The platform calls this every frame, so only a real change goes on to SDL.
  if (captured == pointerCaptured()) return;
  // Relative mode hides the pointer and reports motion past the window's edges.
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

bool Window::pointerCaptured() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }

void Window::setVsync(bool on) {
  // An interval of -1 lets a late frame swap at once instead of waiting for the next refresh.
  // Drivers without it return an error, and the line below asks for plain vsync.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;  // adaptive, else plain
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

std::string Window::glVersion() const {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString gives null when it fails, and building a std::string from null is undefined.
  return v ? v : "unknown";
}

std::string Window::glRenderer() const {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return v ? v : "unknown";
}

void Window::postMouseButton(glm::vec2 position, int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(impl_->window);
  // Any id but SDL_TOUCH_MOUSEID gets past the filter in Events::mouseButton.
  e.button.which = 0;
  // The reverse of mouseButtonFromSdl, except that every value other than 1 and 2 becomes the left
  // button.
  e.button.button = Uint8(button == 1 ? SDL_BUTTON_RIGHT : button == 2 ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // SDL carries whole pixels, so 10.6 is sent as 11.
  e.button.x = int(std::lround(position.x));
  e.button.y = int(std::lround(position.y));
  SDL_PushEvent(&e);
}

void Window::postMouseMove(glm::vec2 position, glm::vec2 delta) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(impl_->window);
  e.motion.x = int(std::lround(position.x));
  e.motion.y = int(std::lround(position.y));
  e.motion.xrel = int(std::lround(delta.x));
  e.motion.yrel = int(std::lround(delta.y));
  SDL_PushEvent(&e);
}

void Window::postKey(Key key, bool down) {
  // The reverse of keyFromSdl, searched: a handful of keys, only for synthetic presses.
  SDL_Keycode code = SDLK_UNKNOWN;
  // The plain character codes, covering letters, digits, punctuation, Tab and Escape. The first
  // match wins, so Key::Return finds SDLK_RETURN here and never reaches the keypad's Enter.
  for (int c = 0; c < 0x80 && code == SDLK_UNKNOWN; ++c) {
    if (keyFromSdl(c) == key) code = c;
  }
  // Keys without a character have codes built from scancodes, far above the first range. This run
  // holds the function keys, arrows and the Home and End block.
  for (SDL_Keycode c = SDLK_CAPSLOCK; c <= SDLK_KP_PERIOD && code == SDLK_UNKNOWN; ++c) {
    if (keyFromSdl(c) == key) code = c;
  }
  // The modifiers sit in a run of their own.
  for (SDL_Keycode c = SDLK_LCTRL; c <= SDLK_RGUI && code == SDLK_UNKNOWN; ++c) {
    if (keyFromSdl(c) == key) code = c;
  }
  if (code == SDLK_UNKNOWN) return;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(impl_->window);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = code;
  // Events::key reads only the symbol; the scancode is filled in for whoever reads the raw event
  // through the hook.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
  SDL_PushEvent(&e);
}

// Both handles are lent: ~Impl destroys them, so callers must neither free them nor use them after
// the Window is gone.
void* Window::nativeWindow() const { return impl_->window; }
void* Window::nativeContext() const { return impl_->context; }
// Replaces any earlier hook; an empty function turns it off.
void Window::setRawEventHook(std::function<void(const void*)> hook) { impl_->rawHook = std::move(hook); }

}  // namespace prowl
