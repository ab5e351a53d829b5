// Scene and prefab documents: refused with a DataError or loaded and run for a few frames, never
// anything else.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzEngine.h"
#include "engine/core/DataError.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneManager.h"
#include "game/GameSetup.h"

namespace {

prowl::Engine& engine() {
  static prowl::Engine* e = [] {
    auto* made = new prowl::Engine(prowl::fuzz::config());
    prowl::installEngineModules(*made);
    prowl::installGame(*made);
    made->log().setSink([](const prowl::LogLine&) {});
    return made;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prowl::Engine& e = engine();
  try {
    prowl::Json doc = prowl::JsonReader::parse(prowl::fuzz::text(data, size), "fuzz.json");
    // A prefab document holds one object where a scene holds a list.
    if (doc.is_object() && doc.contains("object") && !doc.contains("objects"))
      doc = prowl::Json{{"objects", prowl::Json::array({doc["object"]})}};
    e.scenes().loadInline(doc, "Fuzz");
    e.frames(3);
  } catch (const prowl::DataError&) {
  }
  return 0;
}
