// The sound hub and the interface effects.
#include "game/presentation/PresentationModule.h"

#include "engine/core/Engine.h"
#include "game/presentation/AudioScript.h"
#include "game/presentation/FootstepSounds.h"
#include "game/presentation/KeyHint.h"
#include "game/presentation/LoadingScript.h"
#include "game/presentation/OnEnableDisableButton.h"
#include "game/presentation/OnEnableDisableDialogues.h"
#include "game/presentation/OnEnableDisableEventHandler.h"
#include "game/presentation/PanelFadeInOut.h"
#include "game/presentation/RewindAnimation.h"
#include "game/presentation/SpecialIndicator.h"
#include "game/presentation/TypeWriterTextEffects.h"

namespace prowl {

// Adds each behaviour of this folder to the engine's type registry, one call per type. The full
// headers are included above because add is a template instantiated with the class itself, whereas
// callers of this function need only the forward declaration of Engine in its header. A new
// behaviour here needs both its include and its own add line.
void installPresentation(Engine& engine) {
  engine.types().add<AudioScript>();
  engine.types().add<FootstepSounds>();
  engine.types().add<KeyHint>();
  engine.types().add<SpecialIndicator>();
  engine.types().add<PanelFadeInOut>();
  engine.types().add<RewindAnimation>();
  engine.types().add<TypeWriterTextEffects>();
  engine.types().add<LoadingScript>();
  engine.types().add<OnEnableDisableButton>();
  engine.types().add<OnEnableDisableDialogues>();
  engine.types().add<OnEnableDisableEventHandler>();
}

}  // namespace prowl
