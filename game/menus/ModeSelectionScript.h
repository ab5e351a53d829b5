// The mode selection panel's controller. For now only the chosen game mode, which the gameplay
// scene reads at set-up and which outlives every scene load (but not a restart of the program).
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class ModeSelectionScript : public Behaviour {
 public:
  static void describe(TypeBuilder<ModeSelectionScript>& t);

  // 0 none chosen yet, 1 free mode, 2 mission mode, 3..6 the four special hunts.
  static inline int32_t modeno = 0;
};

}  // namespace prowl
