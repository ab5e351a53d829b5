// Immediate-mode buttons and labels for simple screens (test panels): call button() every frame the
// button should be on screen; it returns true on the frame a press on it is released over it.
// Rectangles are fractions of the window: x right and y down from the top-left corner. Works
// headless; the window draws the commands over the widgets. Automation queues a click by label:
// the next button() call with that label during the following frame returns true.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Rect.h"

namespace prowl {

class Input;

class ImmediateGui {
 public:
  struct Command {
    bool isButton = false;
    Rect fraction;
    std::string text;
    bool hot = false;  // a pointer is holding the button
  };

  bool button(const Rect& screenFraction, std::string_view label);
  void label(const Rect& screenFraction, std::string_view text);

  // Refused when no button with that label was on screen in the last frame.
  std::optional<std::string> queueClick(std::string_view label);

  const std::vector<Command>& commands() const { return commands_; }
  // The buttons of the last frame cover this window pixel: presses there are theirs.
  bool covers(glm::vec2 windowPixel) const;

  // Called by the ui system at the start of each frame.
  void beginFrame(const Input* input);

 private:
  struct Pending {
    std::string label;
    int age = 0;
  };
  Rect toWindow(const Rect& fraction) const;

  const Input* input_ = nullptr;
  std::vector<Command> commands_, previous_;
  std::vector<Pending> pending_;
};

}  // namespace prowl
