// Whether the window holds the mouse pointer for looking (relative mouse mode). Play takes it (the
// widgets say when a play display shows with nothing else to press, UiSystem::viewTakesPointer);
// Escape lets it go until the next click in the window or until a panel that opened closes again
// (a pause left by its resume button or by Escape goes back to play); a lost focus lets it go until
// the player clicks in the window again. Anything else on screen (a menu, a dialog, a panel over
// play, a screen that is not play) keeps it free.
#pragma once

namespace prowl {

class PointerCapture {
 public:
  void clicked() {
    wanted_ = true;
    away_ = false;
  }
  void released() { wanted_ = false; }  // Escape
  void focusLost() {
    wanted_ = false;
    away_ = true;
  }
  // This frame's verdict.
  bool update(bool screenWantsPointer) {
    if (screenWanted_ && !screenWantsPointer && !away_) wanted_ = true;
    screenWanted_ = screenWantsPointer;
    captured_ = wanted_ && !screenWantsPointer;
    return captured_;
  }
  bool captured() const { return captured_; }

 private:
  bool wanted_ = true;
  bool away_ = false;          // the window lost the focus: only a click brings the capture back
  bool screenWanted_ = false;  // as of the last verdict
  bool captured_ = false;
};

}  // namespace prowl
