// A size or length that scene data may not make negative: refused while the file is read, so the
// message names the file and the field.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/scene/ReadContext.h"

namespace prowl {

template <class T>
struct NonNegative {
  T value{};
  NonNegative() = default;
  NonNegative(T v) : value(v) {}  // NOLINT: converts like the value it holds
  operator T() const { return value; }
};

// Read and written like the value; a negative value is refused while the file is read.
template <>
struct FieldCodec<NonNegative<float>> {
  static Json write(const NonNegative<float>& v);
  static void read(const Json& j, NonNegative<float>& v, const ReadContext& c);
  static void copy(const NonNegative<float>& s, NonNegative<float>& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<NonNegative<glm::vec3>> {
  static Json write(const NonNegative<glm::vec3>& v);
  static void read(const Json& j, NonNegative<glm::vec3>& v, const ReadContext& c);
  static void copy(const NonNegative<glm::vec3>& s, NonNegative<glm::vec3>& d, const CopyContext&) { d = s; }
};

}  // namespace prowl
