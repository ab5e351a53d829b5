// Automation requests, one per line, against the test yard: every line gets a JSON answer, never a
// crash. Steps are capped so one input cannot run for minutes.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

#include "FuzzEngine.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/Automation.h"
#include "game/GameSetup.h"

namespace {

struct Session {
  prowl::Engine engine{prowl::fuzz::config()};
  std::unique_ptr<prowl::Automation> automation;
  Session() {
    prowl::installEngineModules(engine);
    prowl::installGame(engine);
    engine.log().setSink([](const prowl::LogLine&) {});
    engine.scenes().loadNow("TestYard");
    automation = std::make_unique<prowl::Automation>(engine);
    prowl::addGameAutomation(*automation, engine);
    automation->setStepper([this](int frames) { engine.frames(frames < 30 ? frames : 30); });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session* s = new Session();
  std::istringstream lines(prowl::fuzz::text(data, size));
  std::string line;
  while (std::getline(lines, line)) {
    const std::string answer = s->automation->handleLine(line);
    if (!nlohmann::json::accept(answer)) __builtin_trap();
  }
  // Back to the yard for the next input, whatever this one loaded.
  if (s->engine.scenes().activeName() != "TestYard") s->engine.scenes().loadNow("TestYard");
  return 0;
}
