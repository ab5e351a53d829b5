// What the menus remember for the run of the application and never store: whether the main menu
// has been shown already, so a player coming back from a hunt is not made to wait again.
#pragma once

#include "engine/core/EngineSystem.h"

namespace prowl {

class MenuSession : public EngineSystem {
 public:
  int order() const override { return systemOrder::MenuSession; }

  bool mainMenuShown = false;
};

}  // namespace prowl
