// Reading sizes and lengths that data may not make negative.
#include "engine/physics/NonNegative.h"

#include "engine/scene/FieldCodec.h"

namespace prowl {

// Reads wrapped values through the plain codecs and then adds the sign check, while writing passes
// the value on unchanged. Each read parses into a local and stores it only at the end, past the
// check.
Json FieldCodec<NonNegative<float>>::write(const NonNegative<float>& v) { return v.value; }

void FieldCodec<NonNegative<float>>::read(const Json& j, NonNegative<float>& v, const ReadContext& c) {
  float f = 0;
  FieldCodec<float>::read(j, f, c);
  // Negated so that NaN is refused too.
  if (!(f >= 0)) c.fail("a number not below 0 (got " + j.dump() + ")");
  v.value = f;
}

Json FieldCodec<NonNegative<glm::vec3>>::write(const NonNegative<glm::vec3>& v) {
  return FieldCodec<glm::vec3>::write(v.value);
}

void FieldCodec<NonNegative<glm::vec3>>::read(const Json& j, NonNegative<glm::vec3>& v, const ReadContext& c) {
  glm::vec3 f(0.0f);
  FieldCodec<glm::vec3>::read(j, f, c);
  if (!(f.x >= 0 && f.y >= 0 && f.z >= 0)) c.fail("3 numbers, none below 0 (got " + j.dump() + ")");
  v.value = f;
}

}  // namespace prowl
