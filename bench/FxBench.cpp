// Cost of particle simulation: one busy emitter, and a frame of a scene with several effects.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/FxModule.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"

namespace prowl {
namespace {

void BM_EmitterSimulate(benchmark::State& state) {
  ParticleEmitter e(3);
  e.settings.emissionRate = static_cast<float>(state.range(0));
  e.settings.startLifetime = 1;
  e.settings.gravityModifier = 1;
  e.play();
  // glm's quaternion constructor takes w first, so this is the identity rotation.
  const glm::quat up(1, 0, 0, 0);
  // 120 steps of 1/60 s make two seconds, twice startLifetime, so the timed steps begin after the
  // first particles have had time to expire and not while the emitter is still filling up.
  for (int i = 0; i < 120; ++i) e.simulate(1.0f / 60.0f, glm::vec3(0), up);
  for (auto _ : state) e.simulate(1.0f / 60.0f, glm::vec3(0), up);
  // Read once after the last timed step, so it is the final count and not an average.
  state.counters["particles"] = e.particleCount();
}
BENCHMARK(BM_EmitterSimulate)->Arg(100)->Arg(1000);

void BM_ParticlesFrame(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installFx(engine);
  for (int i = 0; i < 20; ++i) {
    auto* p = engine.world().createObject("Fx" + std::to_string(i)).addComponent<ParticleSystem>();
    p->emissionRate = 50;
    p->startLifetime = 1;
    p->play();
  }
  engine.frames(120);
  // Taken after the 120 warm-up frames, so allocations made by setup and the first frames stay out
  // of the per-frame figure.
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) engine.frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParticlesFrame);

}  // namespace
}  // namespace prowl
