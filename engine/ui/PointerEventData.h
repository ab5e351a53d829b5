// One pointer's press, drag or release as widgets receive it. Positions are reference-frame units.
#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/ReadContext.h"

namespace prowl {

struct PointerEventData {
  int pointerId = -1;  // -1 for the mouse, else the touch index
  glm::vec2 position{0, 0};
  glm::vec2 delta{0, 0};  // movement since the previous frame
  glm::vec2 pressPosition{0, 0};

  bool isMouse() const { return pointerId < 0; }
  // What a bound operation marked "dynamic" receives.
  Json toJson() const;
};

}  // namespace prowl
