// A test screen for the ad facade: a column of immediate-mode buttons, each calling one facade
// operation. The same presses can be queued by label (PressButton) when running headless.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class AdsPluginScript;

class DemoScene : public Behaviour {
 public:
  static void describe(TypeBuilder<DemoScene>& t);

  struct Entry {
    const char* label;  // two lines
    void (AdsPluginScript::*operation)();
  };
  static const Entry kButtons[7];

  void OpenPricayPolicy();
  // Queues a press of the button with this label for the next frame; throws std::invalid_argument
  // when no such button was on screen.
  void PressButton(const std::string& label);

 protected:
  void update() override;

 private:
  AdsPluginScript* facade();
};

}  // namespace prowl
