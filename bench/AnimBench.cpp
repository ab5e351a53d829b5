// Cost of animators: one state machine step, a frame of many animators in a scene, and loading a
// controller file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocCounter.h"
#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerLoader.h"
#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace prowl {
namespace {

const std::filesystem::path kController =
    std::filesystem::path(PROWL_SOURCE_DIR) / "assets/animators/test_prowler.json";

void BM_LoadController(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(AnimatorControllerLoader::fromFile(kController));
}
BENCHMARK(BM_LoadController)->Unit(benchmark::kMicrosecond);

// One update with parameter writes by id, the way a locomotion controller drives it every frame.
void BM_StateMachineUpdate(benchmark::State& state) {
  AnimatorStateMachine sm(AnimatorControllerLoader::fromFile(kController));
  const int32_t speed = AnimatorController::stringToHash("Speed");
  const int32_t grounded = AnimatorController::stringToHash("Grounded");
  int frame = 0;
  for (auto _ : state) {
    sm.setFloat(speed, (++frame / 90) % 2 ? 1.0f : 0.0f);
    sm.setBool(grounded, true);
    sm.update(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(sm.normalizedTime());
}
BENCHMARK(BM_StateMachineUpdate);

// A frame of a scene with N animators changing state now and then.
void BM_AnimatorsFrame(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installAnim(engine);
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    auto* a = engine.world().createObject("Cat" + std::to_string(i)).addComponent<Animator>();
    a->setController("test_prowler");
    animators.push_back(a);
  }
  const int32_t speed = Animator::stringToHash("Speed");
  engine.frames(120);
  const uint64_t before = bench::allocationCount();
  int frame = 0;
  for (auto _ : state) {
    const float v = (++frame / 90) % 2 ? 1.0f : 0.0f;
    for (Animator* a : animators) a->setFloat(speed, v);
    engine.frame();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnimatorsFrame)->Arg(10)->Arg(100);

}  // namespace
}  // namespace prowl
