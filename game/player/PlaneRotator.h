// Spins an object about its own up axis in real time, so it keeps turning through a pause.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class PlaneRotator : public Behaviour {
 public:
  static void describe(TypeBuilder<PlaneRotator>& t);

  float speed = 10;  // degrees per second

 protected:
  void update() override;
};

}  // namespace prowl
