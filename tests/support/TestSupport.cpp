// Shared fixtures for tests.
#include "tests/support/TestSupport.h"

#include <nlohmann/json.hpp>

#include "engine/core/WorldDigest.h"
#include "engine/scene/SceneManager.h"

namespace prowl::test {

EngineConfig testConfig(uint64_t seed) {
  EngineConfig c;
  c.headless = true;
  c.seed = seed;
  return c;
}

void loadScene(Engine& engine, const std::string& json, const std::string& name) {
  engine.scenes().loadInline(nlohmann::json::parse(json), name);
}

std::string worldDigest(Engine& engine) { return worldDigestText(engine); }

}  // namespace prowl::test
