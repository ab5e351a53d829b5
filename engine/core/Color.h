// An RGBA colour with components in [0, 1].
#pragma once

namespace prowl {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color rgba(float r, float g, float b, float a = 1) { return Color{r, g, b, a}; }
};

}  // namespace prowl
