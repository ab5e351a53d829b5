// A light: directional (the sun, shining along its object's forward axis) or a point light (a
// camp fire, a lamp) that lights what lies within its range, fading to nothing at the edge.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/scene/EnumTraits.h"

namespace prowl {

enum class LightType { Directional, Point };

template <>
struct EnumTraits<LightType> {
  static constexpr std::pair<LightType, std::string_view> values[] = {{LightType::Directional, "Directional"},
                                                                      {LightType::Point, "Point"}};
};

template <class T>
class TypeBuilder;

class Light : public Behaviour {
 public:
  static void describe(TypeBuilder<Light>& t);

  LightType lightType = LightType::Directional;
  Color color;
  float intensity = 1;  // 0 and up
  float range = 10;     // metres a point light reaches, above 0
};

}  // namespace prowl
