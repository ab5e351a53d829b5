// Cost of building clips from recipes (done once per clip, lazily) and of a one-shot through a
// source in a running engine.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocCounter.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace prowl {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(PROWL_SOURCE_DIR) / "assets/sounds";

void BM_SynthRecipe(benchmark::State& state, const char* name) {
  const auto path = kSounds / (std::string(name) + ".json");
  for (auto _ : state) benchmark::DoNotOptimize(SoundSynth::buildFile(path));
}
BENCHMARK_CAPTURE(BM_SynthRecipe, button_click, "button_click")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SynthRecipe, roar, "roar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthRecipe, music_bed, "music_bed")->Unit(benchmark::kMillisecond);

void BM_SynthAllRecipes(benchmark::State& state) {
  for (auto _ : state)
    for (const auto& e : std::filesystem::directory_iterator(kSounds))
      if (e.path().extension() == ".json") benchmark::DoNotOptimize(SoundSynth::buildFile(e.path()));
}
BENCHMARK(BM_SynthAllRecipes)->Unit(benchmark::kMillisecond);

// A frame in which the sound hub fires two one-shots of a cached clip.
void BM_OneShotFrame(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installAudio(engine);
  auto* source = engine.world().createObject("Hub").addComponent<AudioSource>();
  source->playOneShot("coin_calculation");  // builds and caches the clip
  engine.frames(60);
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    source->playOneShot("coin_calculation");
    source->playOneShot("coin_calculation");
    engine.frame();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OneShotFrame);

}  // namespace
}  // namespace prowl
