// Command-line parsing. Numbers are checked here so a bad value is refused with what was expected.
#include "Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace prowl {

// Turns the command line and a few environment variables into an Options. parseOptions binds each
// option to a field, so whatever the user leaves out keeps the default set in the struct. The
// validators look at the raw text during the parse, and each gives back an empty string to accept
// it or the refusal's wording. The window size passes through parseWindowSize twice, once as a
// check and once to store the numbers. noDisplayRefusal stands apart: the caller asks it after
// parsing, since it depends on the final headless flag.
std::string defaultDataDir() {
  // A variable set to the empty string counts as unset, which keeps the result from becoming
  // "/prowl" at the root.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/prowl";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/prowl";
  return ".prowl";
}

namespace {

// A whole number from 0 to `max`; `what` completes "expected a whole number ...".
CLI::Validator wholeNumber(const std::string& what, unsigned long long max) {
  // The lambda copies `what` and `max` because the validator runs long after this call has
  // returned.
  return CLI::Validator(
      [what, max](std::string& s) -> std::string {
        unsigned long long v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // Too large shows in two ways: the digits overflow `v`, or they fit but exceed `max`. With
        // a `max` of 1000, "1001" is told the limit, while "10x" stops at the x and falls to the
        // next test.
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && end == s.data() + s.size() && v > max))
          return "expected a whole number " + what + " up to " + std::to_string(max) + ", not '" + s + "'";
        if (ec != std::errc() || end != s.data() + s.size() || s.empty())
          return "expected a whole number " + what + ", not '" + s + "'";
        return {};
      },
      "N");
}

// A finite number of seconds within [lo, hi].
CLI::Validator seconds(double lo, double hi) {
  return CLI::Validator(
      [lo, hi](std::string& s) -> std::string {
        double v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars also reads "nan" and "inf". A NaN compares false with both bounds, so without
        // isfinite it would pass.
        if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < lo || v > hi)
          return "expected a time in seconds from " + CLI::detail::to_string(lo) + " to " + CLI::detail::to_string(hi) +
                 ", not '" + s + "'";
        return {};
      },
      "S");
}

}  // namespace

std::optional<std::string> noDisplayRefusal(const Options& o) {
  if (o.headless) return std::nullopt;
  // One non-empty variable is enough. Whether the display answers is not tested here; main reports
  // a window that fails to open.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* v = std::getenv(name); v && *v) return std::nullopt;
  // Without one the window library would quietly draw off screen, a window nobody sees.
  return std::string(
      "there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); run "
      "with --headless, or --headless --demo to watch the autopilot play");
}

// `width` and `height` are written only on success, so a refusal leaves the caller's values as
// they were.
std::optional<std::string> parseWindowSize(const std::string& text, int& width, int& height) {
  const auto refuse = [&text] {
    return "expected a window size WIDTHxHEIGHT in pixels from " + std::to_string(kMinWindowWidth) + "x" +
           std::to_string(kMinWindowHeight) + " to " + std::to_string(kMaxWindowSide) + "x" +
           std::to_string(kMaxWindowSide) + ", like 1024x768, not '" + text + "'";
  };
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return refuse();
  int w = 0, h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [wEnd, wErr] = std::from_chars(begin, begin + x, w);
  const auto [hEnd, hErr] = std::from_chars(begin + x + 1, end, h);
  // Both numbers must fill their side of the first x completely: "1024x768x2" stops at the second
  // x, "x768" has no width and "1024x" no height.
  if (x == 0 || wErr != std::errc() || wEnd != begin + x || hErr != std::errc() || hEnd != end || hEnd == begin + x + 1)
    return refuse();
  // A minus sign parses as an int, so "-5x300" is turned away here by the minimum.
  if (w < kMinWindowWidth || h < kMinWindowHeight || w > kMaxWindowSide || h > kMaxWindowSide) return refuse();
  width = w;
  height = h;
  return std::nullopt;
}

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App app{"Prowl: hunt as a wild big cat."};
  app.set_version_flag("--version", std::string("prowl ") + PROWL_VERSION);
  app.add_flag("--headless", o.headless, "run without a window (fixed time step)");
  app.add_option("--data-dir", o.dataDir, "folder of the stored progress (default $XDG_DATA_HOME/prowl)");
  app.add_option("--assets", o.assetsDir, "folder of the game's assets (default: found beside the executable)");
  app.add_option("--seed", o.seed, "seed of the random source")
      ->check(wholeNumber("as the seed", std::numeric_limits<uint64_t>::max()));
  app.add_option("--platform", o.platform, "desktop or android (android serves test ads)")
      ->check(CLI::IsMember({"desktop", "android"}));
  app.add_option("--scene", o.scene, "start in this scene instead of build index 0");
  app.add_option("--fixed-dt", o.fixedDt, "headless frame time in seconds")->check(seconds(0.0001, 0.3333));
  // The default of -1, meaning no limit, cannot be typed, because the unsigned parse refuses a
  // minus sign. 0 is accepted and runs no frames.
  app.add_option("--frames", o.frames, "run this many frames, then quit")
      ->check(wholeNumber("of frames", std::numeric_limits<long>::max()));
  // The parser keeps a reference to this string, so it must live until parse has returned.
  std::string windowSize;
  app.add_option("--window-size", windowSize, "size of the window in pixels, like 1024x768 (default 1280x720)")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            int w = 0, h = 0;
            return parseWindowSize(s, w, h).value_or("");
          },
          "WxH"));
  app.add_flag("--automation", o.automation, "answer JSON requests on standard input, one per line");
  app.add_flag("--demo", o.demo, "let the autopilot play and print what happens (in the window: until a key or click)");
  // wholeNumber alone would let 0 through; the Range check sets the lower bound of 1.
  app.add_option("--demo-missions", o.demoMissions, "missions the autopilot plays in a row (default 1)")
      ->check(wholeNumber("of missions from 1", 1000))
      ->check(CLI::Range(1, 1000));
  // The option is kept so that --replay can exclude it; giving both is a parse error.
  auto* record = app.add_option("--record", o.record,
                                "write the run (seed, options, stored progress at start, every input with its frame)"
                                " to FILE");
  app.add_option("--replay", o.replay,
                 "play a recorded run back (headless or in the window) on a scratch copy of its stored progress,"
                 " checking the world frame for frame")
      ->excludes(record);
  try {
    // The handlers run from specific to general: help, version and validation errors all derive
    // from ParseError, which would swallow them if it came first.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ValidationError& e) {
    std::cerr << "prowl: " << e.what() << "\n(prowl --help lists the options)\n";
    return 2;
  } catch (const CLI::ParseError& e) {
    std::cerr << "prowl: " << e.what() << "\n\n" << app.help();
    return 2;
  }
  // The result can be ignored because the same text already passed this function as a check.
  if (!windowSize.empty()) parseWindowSize(windowSize, o.windowWidth, o.windowHeight);
  // Filled in after parsing, so a folder given with --data-dir wins over the environment.
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  return std::nullopt;
}

}  // namespace prowl
