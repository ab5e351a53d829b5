// Lets a button close a panel without any other effect (the rate prompt's "later").
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class HideObject : public Behaviour {
 public:
  static void describe(TypeBuilder<HideObject>& t) {
    t.name("HideObject");
    t.op("Hide", &HideObject::Hide);
  }

  // Deactivates the object this sits on.
  void Hide();
};

}  // namespace prowl
