// Cost of advancing tweens each frame (floats and scrambled counters) and of one scrambled text.
#include <benchmark/benchmark.h>

#include <random>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "packages/tween/TextScrambler.h"
#include "packages/tween/TweenPackage.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {
namespace {

// n float tweens that never finish within the run, advanced by one frame per iteration.
void BM_TweenAdvanceFloats(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installTween(engine);
  auto& tweens = engine.require<TweenSystem>();
  auto& owner = engine.world().createObject("Owner");
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(n));
  for (auto& v : values) tweens.to(owner, v, 1, 1e6f).setEase(Ease::InOutBack);
  engine.frame();
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) engine.frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenAdvanceFloats)->Arg(10)->Arg(1000);

// The result panel's three counters running at once.
void BM_TweenAdvanceCounters(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installTween(engine);
  auto& tweens = engine.require<TweenSystem>();
  for (const char* name : {"Bonus", "Score", "Total"}) {
    auto* label = engine.world().createObject(name).addComponent<Text>();
    tweens.text(*label, " 123456", 1e6f, {true, ScrambleMode::Numerals, "00"});
  }
  engine.frame();
  for (auto _ : state) engine.frame();
}
BENCHMARK(BM_TweenAdvanceCounters);

void BM_TextScramblerFrame(benchmark::State& state) {
  std::mt19937 gen(1);
  const TextScrambler::RandomIndex rnd = [&](std::size_t n) { return static_cast<std::size_t>(gen() % n); };
  float p = 0;
  for (auto _ : state) {
    p = p >= 1 ? 0 : p + 0.01f;
    benchmark::DoNotOptimize(TextScrambler::frame("0", " 1234 $ ", p, ScrambleMode::Numerals, "", true, rnd));
  }
}
BENCHMARK(BM_TextScramblerFrame);

}  // namespace
}  // namespace prowl
