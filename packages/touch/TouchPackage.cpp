// Installs the touch-controls package.
#include "packages/touch/TouchPackage.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"
#include "packages/touch/TouchButton.h"
#include "packages/touch/TouchControlsVisibility.h"
#include "packages/touch/TouchJoystick.h"
#include "packages/touch/TouchLookPad.h"

namespace prowl {

void installTouch(Engine& engine) {
  installUi(engine);  // the controls take their presses from the widget system
  engine.types().add<TouchJoystick>();
  engine.types().add<TouchLookPad>();
  engine.types().add<TouchButton>();
  engine.types().add<TouchControlsVisibility>();
}

}  // namespace prowl
