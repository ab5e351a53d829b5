// A water surface that scenes place: an oval filling a rectangle in its object's xz plane, centred
// on the object, moved by waves. Headless it is only data; the window draws it translucent over what lies below.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class Water : public Behaviour {
 public:
  static void describe(TypeBuilder<Water>& t);

  glm::vec2 size{10, 10};                      // metres along the object's x and z, each > 0
  Color deepColor{0.05f, 0.2f, 0.26f, 0.85f};  // alpha: opacity looking straight down
  Color shallowColor{0.16f, 0.38f, 0.36f, 1};
  float waveHeight = 0.06f;  // metres, 0..2
  float waveLength = 3.5f;   // metres of the longest wave, 0.2..100
  // The surface's texture (bands of sheen on the current): its offset in repeats, which scrolling
  // behaviours move, and the metres one repeat covers, 0.1..1000.
  glm::vec2 textureOffset{0, 0};
  float textureScale = 4;
};

}  // namespace prowl
