// A size or length that scene data may not make negative: refused while the file is read, so the
// message names the file and the field.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/scene/FieldCodec.h"

namespace prowl {

template <class T>
struct NonNegative {
  T value{};
  NonNegative() = default;
  NonNegative(T v) : value(v) {}  // NOLINT: converts like the value it holds
  operator T() const { return value; }
};

template <>
struct FieldCodec<NonNegative<float>> {
  static Json write(const NonNegative<float>& v) { return v.value; }
  static void read(const Json& j, NonNegative<float>& v, const ReadContext& c) {
    float f = 0;
    FieldCodec<float>::read(j, f, c);
    if (!(f >= 0)) c.fail("a number not below 0 (got " + j.dump() + ")");
    v.value = f;
  }
  static void copy(const NonNegative<float>& s, NonNegative<float>& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<NonNegative<glm::vec3>> {
  static Json write(const NonNegative<glm::vec3>& v) { return FieldCodec<glm::vec3>::write(v.value); }
  static void read(const Json& j, NonNegative<glm::vec3>& v, const ReadContext& c) {
    glm::vec3 f(0.0f);
    FieldCodec<glm::vec3>::read(j, f, c);
    if (!(f.x >= 0 && f.y >= 0 && f.z >= 0)) c.fail("3 numbers, none below 0 (got " + j.dump() + ")");
    v.value = f;
  }
  static void copy(const NonNegative<glm::vec3>& s, NonNegative<glm::vec3>& d, const CopyContext&) { d = s; }
};

}  // namespace prowl
