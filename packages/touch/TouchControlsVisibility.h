// Shows the on-screen controls only where touch is: with --platform android, or from the first
// touch on this device onward. On a desktop played with mouse and keyboard they stay hidden (their
// objects inactive), so they neither cover the view nor take clicks.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class TouchControlsVisibility : public Behaviour {
 public:
  static void describe(TypeBuilder<TouchControlsVisibility>& t);

  std::vector<Ref<GameObject>> controls;

  bool shown() const { return shown_ == 1; }

 protected:
  void onEnable() override { apply(); }
  void update() override { apply(); }

 private:
  void apply();
  int shown_ = -1;  // not yet applied
};

}  // namespace prowl
