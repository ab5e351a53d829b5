// Opacity and interaction of a whole widget subtree: alpha multiplies every graphic below it,
// interactable false disables every control below it, blocksRaycasts false lets pointers through.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class CanvasGroup : public Behaviour {
 public:
  static void describe(TypeBuilder<CanvasGroup>& t);

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace prowl
