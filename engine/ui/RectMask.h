// Clips everything under its object to the object's rectangle, for drawing and for pointers.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class RectMask : public Behaviour {
 public:
  static void describe(TypeBuilder<RectMask>& t);
};

}  // namespace prowl
