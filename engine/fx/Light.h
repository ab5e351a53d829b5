// A directional light: colour and intensity, shining along its object's forward axis.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class Light : public Behaviour {
 public:
  static void describe(TypeBuilder<Light>& t);

  Color color;
  float intensity = 1;
};

}  // namespace prowl
