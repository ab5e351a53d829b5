// Animator controllers: refused with a DataError or built, never anything else.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "engine/anim/AnimatorControllerLoader.h"
#include "engine/core/DataError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    prowl::AnimatorControllerLoader::fromText(prowl::fuzz::text(data, size), "Fuzz", "fuzz.json");
  } catch (const prowl::DataError&) {
  }
  return 0;
}
