// Entry point: parse options, build the engine with every module and the game, run headless or in
// a window. Refused data ends the program with status 2 and one clear message.
#include <cstdio>
#include <iostream>
#include <string>

#include "Options.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"

namespace prowl {
namespace {

int runHeadless(Engine& engine, const Options& o) {
  if (o.automation) {
    Automation automation(engine);
    addGameAutomation(automation, engine);
    std::string line;
    while (!automation.quitRequested() && std::getline(std::cin, line)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      std::cout << automation.handleLine(line) << '\n' << std::flush;
    }
    return 0;
  }
  for (long i = 0; (o.frames < 0 || i < o.frames) && !engine.quitRequested(); ++i) engine.frame();
  return 0;
}

int run(const Options& o) {
  EngineConfig config;
  config.headless = o.headless;
  config.fixedDeltaTime = o.fixedDt;
  config.dataDir = o.dataDir;
  config.seed = o.seed;
  config.platform = o.platform;
  Engine engine(config);
  engine.log().setSink([&o](const LogLine& l) {
    if (o.automation) return;  // standard output carries the protocol; lines are read with `log`
    std::fprintf(l.level == LogLevel::Error ? stderr : stdout, "[%ld] %s\n", l.frame, l.text.c_str());
  });
  installEngineModules(engine);
  installGame(engine);
  if (!o.scene.empty())
    engine.scenes().loadNow(o.scene);
  else if (!engine.scenes().buildOrder().empty())
    engine.scenes().loadNow(engine.scenes().buildOrder().front());
  const int code = runHeadless(engine, o);
  engine.shutdown();
  return code;
}

}  // namespace
}  // namespace prowl

int main(int argc, char** argv) {
  prowl::Options options;
  if (auto code = prowl::parseOptions(argc, argv, options)) return *code;
  try {
    return prowl::run(options);
  } catch (const prowl::DataError& e) {
    std::cerr << "prowl: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "prowl: " << e.what() << '\n';
    return 1;
  }
}
