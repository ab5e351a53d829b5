// Command-line parsing.
#include "Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

namespace prowl {

std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/prowl";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/prowl";
  return ".prowl";
}

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App app{"Prowl: hunt as a wild big cat."};
  app.set_version_flag("--version", std::string("prowl ") + PROWL_VERSION);
  app.add_flag("--headless", o.headless, "run without a window (fixed time step)");
  app.add_option("--data-dir", o.dataDir, "folder of the stored progress (default $XDG_DATA_HOME/prowl)");
  app.add_option("--seed", o.seed, "seed of the random source");
  app.add_option("--platform", o.platform, "desktop or android (android serves test ads)")
      ->check(CLI::IsMember({"desktop", "android"}));
  app.add_option("--scene", o.scene, "start in this scene instead of build index 0");
  app.add_option("--fixed-dt", o.fixedDt, "headless frame time in seconds")->check(CLI::Range(0.0001f, 0.3333f));
  app.add_option("--frames", o.frames, "run this many frames, then quit")->check(CLI::NonNegativeNumber);
  app.add_flag("--automation", o.automation, "answer JSON requests on standard input, one per line");
  app.add_flag("--demo", o.demo, "let the autopilot play and print what happens");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "prowl: " << e.what() << "\n\n" << app.help();
    return 2;
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  return std::nullopt;
}

}  // namespace prowl
