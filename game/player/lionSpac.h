// An animal's two stat values for the roster's stat bars, placed on its model or a parent of it.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class lionSpac : public Behaviour {
 public:
  static void describe(TypeBuilder<lionSpac>& t);

  float Speed = 0;
  float Damage = 0;
};

}  // namespace prowl
