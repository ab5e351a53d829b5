// Shared fixtures for tests: an engine with every module installed, inline scenes, stepping.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace prowl::test {

// A headless engine with a fixed step, a fixed seed and a fresh data folder.
EngineConfig testConfig(uint64_t seed = 1);

// Loads a scene written inline as JSON text into the engine, as the active scene.
void loadScene(Engine& engine, const std::string& json, const std::string& name = "Inline");

}  // namespace prowl::test
