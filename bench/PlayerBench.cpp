// Cost of a whole headless frame of the test yard while the player animal runs in circles: input
// held, sprinting on and off with the stamina, the camera turning, every system stepping. With the
// argument 0 the controller is switched off, so the difference is what one controller costs.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "game/player/CheetahController.h"

namespace prowl {
namespace {

void BM_PlayerFrame(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installEngineModules(engine);
  installGame(engine);
  engine.scenes().loadNow("TestYard");
  if (state.range(0) == 0) engine.world().find("/Player")->getComponent<CheetahController>()->setEnabled(false);
  Input& input = engine.require<InputSystem>().input();
  input.injectAxis("Vertical", 1);
  input.injectAxis("Horizontal", 0.3f);
  input.injectAxis("Mouse X", 30);  // the camera turns, so the heading does and the animal circles
  input.injectKey(Key::LeftShift, KeyAction::Down);
  engine.run(2.0f);
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) engine.frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerFrame)->Arg(1)->Arg(0);

}  // namespace
}  // namespace prowl
