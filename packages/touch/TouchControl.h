// The base of on-screen controls: holds one input holder while enabled and follows one pointer at a
// time from its press to its release. Switching the control off lets go of all it held.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandler.h"

namespace prowl {

class Input;
template <class T>
class TypeBuilder;

class TouchControl : public Behaviour, public PointerHandler {
 public:
  static void describe(TypeBuilder<TouchControl>& t);

  bool acceptsMouse = true;  // false: only fingers operate it; a kind that differs sets its own in its constructor

  bool acceptsPointer(const PointerEventData& e) const override { return acceptsMouse || !e.isMouse(); }
  void onPointerDown(const PointerEventData& e) override;
  void onDrag(const PointerEventData& e) override;
  void onPointerUp(const PointerEventData& e) override;

  bool pressed() const { return pointer_ != kNoPointer; }

 protected:
  static constexpr int kNoPointer = -1000;

  void onEnable() override;
  void onDisable() override;

  virtual void pressedAt(const PointerEventData&) {}
  virtual void movedTo(const PointerEventData&) {}
  virtual void released() {}

  Input* input() const;
  int holder() const { return holder_; }
  // Logs a setup mistake once per control, naming the object.
  void reportOnce(const std::string& what);

 private:
  int holder_ = -1;
  int pointer_ = kNoPointer;
  bool reported_ = false;
};

}  // namespace prowl
