// Shared fixtures for tests: an engine with every module installed, inline scenes, stepping.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace prowl::test {

// A headless engine with a fixed step, a fixed seed and a fresh data folder.
EngineConfig testConfig(uint64_t seed = 1);

// Loads a scene written inline as JSON text into the engine, as the active scene.
void loadScene(Engine& engine, const std::string& json, const std::string& name = "Inline");

}  // namespace prowl::test

namespace prowl::test {

// A digest of everything the world holds that can be observed: objects, their poses and activity,
// and every described field of every component. Two runs that agree frame by frame agree here.
std::string worldDigest(Engine& engine);

}  // namespace prowl::test

namespace prowl::test {

// Every serialised and private field, of every concrete type the engine knows, whose value differs
// between a component loaded from a scene entry that gives no values and one just made by its type
// ("Type.field: loaded vs made"). Types that refuse an entry without values are left out. Defaults
// have one source, the in-class initialisers, so this is empty.
std::vector<std::string> defaultsThatDiffer(Engine& engine);

}  // namespace prowl::test
