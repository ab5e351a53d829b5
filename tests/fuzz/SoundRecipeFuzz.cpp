// Sound recipes: refused with a DataError or synthesised, never anything else.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzEngine.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/DataError.h"
#include "engine/scene/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const prowl::Json recipe = prowl::JsonReader::parse(prowl::fuzz::text(data, size), "fuzz.json");
    prowl::SoundSynth::build(recipe, "Fuzz", "fuzz.json");
  } catch (const prowl::DataError&) {
  }
  return 0;
}
