// The shake of a camera-noise component: a record of amplitude and frequency. In data a profile is
// { "amplitude": 1.5, "frequency": 0.8 }, or null for none.
#pragma once

#include <optional>

#include "engine/scene/TypeBuilder.h"

namespace prowl {

struct NoiseProfile {
  float amplitude = 1;  // degrees of turn at gain 1, on each axis
  float frequency = 1;  // wobbles per second at gain 1

  static void describe(RecordBuilder<NoiseProfile>& r) {
    r.field("amplitude", &NoiseProfile::amplitude);
    r.field("frequency", &NoiseProfile::frequency);
  }
  bool operator==(const NoiseProfile&) const = default;
};

// A profile that may be absent: null in data.
template <>
struct FieldCodec<std::optional<NoiseProfile>> {
  static Json write(const std::optional<NoiseProfile>& v) {
    return v ? FieldCodec<NoiseProfile>::write(*v) : Json(nullptr);
  }
  static void read(const Json& j, std::optional<NoiseProfile>& v, const ReadContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_object()) c.fail("a noise profile { \"amplitude\": degrees, \"frequency\": per second } or null");
    NoiseProfile p;
    FieldCodec<NoiseProfile>::read(j, p, c);
    if (p.amplitude < 0) c.at("amplitude").fail("an amplitude of 0 or more");
    if (p.frequency < 0) c.at("frequency").fail("a frequency of 0 or more");
    v = p;
  }
  static void copy(const std::optional<NoiseProfile>& s, std::optional<NoiseProfile>& d, const CopyContext&) { d = s; }
};

}  // namespace prowl
