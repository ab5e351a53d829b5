// The engine the fuzz targets load into: headless, the source assets, a scratch data folder, every
// module (and, for targets that load game data, the game) installed once per process.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/setup/EngineSetup.h"

namespace prowl::fuzz {

inline EngineConfig config() {
  EngineConfig c;
  c.assetsDir = std::filesystem::path(PROWL_SOURCE_DIR) / "assets";
  c.dataDir = std::filesystem::temp_directory_path() / ("prowl-fuzz-" + std::to_string(::getpid()));
  return c;
}

// Bytes as text, the way every reader receives a file.
inline std::string text(const unsigned char* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace prowl::fuzz
