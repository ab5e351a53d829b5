// Command-line options of the prowl executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace prowl {

struct Options {
  bool headless = false;
  bool automation = false;
  bool demo = false;
  int demoMissions = 1;
  std::string dataDir;
  std::filesystem::path assetsDir;  // empty: beside the executable
  uint64_t seed = 1;
  std::string platform = "desktop";
  std::string scene;
  float fixedDt = 1.0f / 60.0f;
  long frames = -1;  // until quit
};

// Parses argv; returns the exit code when the program should stop at once (help, version, bad usage).
std::optional<int> parseOptions(int argc, char** argv, Options& out);

std::string defaultDataDir();

}  // namespace prowl
