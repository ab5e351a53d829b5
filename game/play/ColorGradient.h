// A colour by fraction: keys of (time, colour) blended linearly, the end colours held outside them.
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

struct ColorGradientKey {
  float time = 0;
  Color color;

  static void describe(RecordBuilder<ColorGradientKey>& r) {
    r.field("time", &ColorGradientKey::time);
    r.field("color", &ColorGradientKey::color);
  }
};

struct ColorGradient {
  std::vector<ColorGradientKey> keys;  // in ascending time

  // White when there are no keys.
  Color Evaluate(float time) const;

  static void describe(RecordBuilder<ColorGradient>& r) { r.field("keys", &ColorGradient::keys); }
};

}  // namespace prowl
