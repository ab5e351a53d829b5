// A directional light: colour and intensity, shining along its object's forward axis.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Light : public Behaviour {
 public:
  static void describe(TypeBuilder<Light>& t);

  Color color;
  float intensity = 1;
};

}  // namespace prowl
