// A component that takes pointers itself (on-screen controls): once pressed, it gets every move of
// that pointer until the release, wherever the pointer goes. Its object needs a RectTransform.
#pragma once

#include "engine/ui/PointerEventData.h"

namespace prowl {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // False lets this pointer pass: the press goes to nothing (the control still covers what is below).
  virtual bool acceptsPointer(const PointerEventData&) const { return true; }
  virtual void onPointerDown(const PointerEventData&) {}
  virtual void onDrag(const PointerEventData&) {}  // each frame the pressed pointer moved
  virtual void onPointerUp(const PointerEventData&) {}
  virtual void onPointerClick(const PointerEventData&) {}  // released over the same control
  virtual void onPointerEnter(const PointerEventData&) {}  // the mouse came over it
  virtual void onPointerExit(const PointerEventData&) {}   // the mouse left it (or it went away)
};

}  // namespace prowl
