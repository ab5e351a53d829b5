// Whether the window holds the mouse pointer for looking (relative mouse mode). Play takes it;
// Escape or a lost focus lets it go until the next click in the window; while something on screen
// wants the pointer (a menu, a dialog) it stays free, and it comes back once that is gone.
#pragma once

namespace prowl {

class PointerCapture {
 public:
  void clicked() { wanted_ = true; }
  void released() { wanted_ = false; }  // Escape, a lost focus
  // This frame's verdict.
  bool update(bool screenWantsPointer) {
    captured_ = wanted_ && !screenWantsPointer;
    return captured_;
  }
  bool captured() const { return captured_; }

 private:
  bool wanted_ = true;
  bool captured_ = false;
};

}  // namespace prowl
