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
  long frames = -1;        // until quit
  int windowWidth = 1280;  // the window's size in pixels at the start
  int windowHeight = 720;
  std::filesystem::path record;  // write the run's seed, options and input here
  std::filesystem::path replay;  // play a recorded run back
};

// Reads "WxH" ("1024x768") within the limits below; the refusal's text, or nothing on success.
std::optional<std::string> parseWindowSize(const std::string& text, int& width, int& height);
inline constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240, kMaxWindowSide = 16384;

// Why the window cannot open in this environment (no display), or nothing; headless needs none.
std::optional<std::string> noDisplayRefusal(const Options& o);

// Parses argv; returns the exit code when the program should stop at once (help, version, bad usage).
std::optional<int> parseOptions(int argc, char** argv, Options& out);

std::string defaultDataDir();

}  // namespace prowl
