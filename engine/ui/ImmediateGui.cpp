// Immediate-mode buttons.
#include "engine/ui/ImmediateGui.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace prowl {

void ImmediateGui::beginFrame(const Input* input) {
  input_ = input;
  // Keeps the finished frame's commands for covers() and queueClick(); the clear then drops the
  // list from the frame before it.
  previous_.swap(commands_);
  commands_.clear();
  // A queued click waits through one whole frame for its button, then lapses.
  for (auto& p : pending_) ++p.age;
  // A click queued at age 0 becomes 1 at the next beginFrame and stays; the one after makes it 2
  // and removes it.
  std::erase_if(pending_, [](const Pending& p) { return p.age > 1; });
}

Rect ImmediateGui::toWindow(const Rect& f) const {
  // Without input a 1920 x 1080 window is assumed, so a fraction of 0.5 across gives pixel 960.
  glm::vec2 size = input_ ? input_->frame().windowSize() : glm::vec2(1920, 1080);
  return {f.x * size.x, f.y * size.y, f.width * size.x, f.height * size.y};
}

bool ImmediateGui::button(const Rect& screenFraction, std::string_view label) {
  Command c;
  c.isButton = true;
  c.fraction = screenFraction;
  c.text = std::string(label);
  bool clicked = false;
  // Takes one queued click per call, so two queued for the same label need two calls.
  auto queued = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.label == label; });
  if (queued != pending_.end()) {
    pending_.erase(queued);
    clicked = true;
  }
  if (input_) {
    const Rect r = toWindow(screenFraction);
    for (const Pointer& p : input_->pointers()) {
      if (p.held && r.contains(p.position)) c.hot = true;
      // The press must have begun inside as well; its position is kept in reference units, hence
      // the conversion to window pixels.
      if (p.wentUp && r.contains(p.position) && r.contains(input_->frame().toWindow(p.pressReferencePosition)))
        clicked = true;
    }
  }
  commands_.push_back(std::move(c));
  return clicked;
}

void ImmediateGui::label(const Rect& screenFraction, std::string_view text) {
  Command c;
  c.fraction = screenFraction;
  c.text = std::string(text);
  commands_.push_back(std::move(c));
}

std::optional<std::string> ImmediateGui::queueClick(std::string_view label) {
  // Checks both lists, since this frame's button() call may not have come yet.
  bool shown =
      std::any_of(previous_.begin(), previous_.end(),
                  [&](const Command& c) { return c.isButton && c.text == label; }) ||
      std::any_of(commands_.begin(), commands_.end(), [&](const Command& c) { return c.isButton && c.text == label; });
  if (!shown) return "no on-screen button labelled \"" + std::string(label) + "\"";
  pending_.push_back({std::string(label), 0});
  return std::nullopt;
}

bool ImmediateGui::covers(glm::vec2 windowPixel) const {
  // Asks the previous frame's list because the current one fills up only as button() calls arrive.
  for (const auto& c : previous_)
    if (c.isButton && toWindow(c.fraction).contains(windowPixel)) return true;
  return false;
}

}  // namespace prowl
