// Cost of building clips from recipes (done once per clip, lazily) and of a one-shot through a
// source in a running engine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "AllocCounter.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/DataLimits.h"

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

// The costliest recipes the limits let through: all the work on `filters` filters a layer, as
// 40 s notes spread over layers (arg: filters per layer).
void BM_SynthWorstRecipe(benchmark::State& state) {
  const auto filters = static_cast<std::size_t>(state.range(0));
  const double seconds = limits::kMaxSynthesisWork / static_cast<double>(1 + filters);
  nlohmann::json recipe{{"layers", nlohmann::json::array()}};
  for (double left = std::min(seconds, limits::kMaxSynthesisSeconds) - 0.5; left > 1; left -= 40.02) {
    nlohmann::json layer{{"source", "saw"}, {"filters", nlohmann::json::array()}};
    layer["notes"] = {{{"at", 0}, {"length", std::min(40.0, left - 0.02)}, {"pitch", 220}}};
    for (std::size_t f = 0; f < filters; ++f)
      layer["filters"].push_back({{"type", "lowpass"}, {"cutoff", 500}, {"cutoffEnd", 4000}});
    recipe["layers"].push_back(layer);
  }
  for (auto _ : state) benchmark::DoNotOptimize(SoundSynth::build(recipe, "worst", "worst.json"));
}
BENCHMARK(BM_SynthWorstRecipe)->Arg(0)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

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
