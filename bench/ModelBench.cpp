// Cost of models: reading a model file, one pose update, and a frame of a herd of posed models.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/model/ModelLibrary.h"
#include "engine/model/ModelLoader.h"
#include "engine/model/ModelModule.h"
#include "engine/model/ModelPose.h"
#include "engine/model/ModelRenderer.h"

namespace prowl {
namespace {

void BM_ModelLoad(benchmark::State& state) {
  const auto path = ModelLibrary::defaultFolder() / "cat.json";
  for (auto _ : state) benchmark::DoNotOptimize(ModelLoader::fromFile(path));
}
BENCHMARK(BM_ModelLoad);

void BM_PoseUpdate(benchmark::State& state) {
  ModelLibrary library;
  ModelPose pose(library.get("cat"));
  // The argument, 0 or 5, is the first field of the drive. The drive stays constant while the same
  // pose is updated over and over, so each iteration continues from the state the previous one
  // left.
  const PoseDrive drive{static_cast<float>(state.range(0)), PoseAction::None, 0};
  for (auto _ : state) {
    pose.update(drive, 1.0f / 60.0f);
    benchmark::DoNotOptimize(pose.parts().data());
  }
}
BENCHMARK(BM_PoseUpdate)->Arg(0)->Arg(5);

void BM_ModelHerdFrame(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installModel(engine);
  for (int i = 0; i < state.range(0); ++i) {
    auto* r = engine.world().createObject("Animal" + std::to_string(i)).addComponent<ModelRenderer>();
    // Odd indices become deer and even ones cats, so the argument 50 gives 25 of each.
    r->model = i % 2 ? "deer" : "cat";
  }
  engine.frames(10);
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) engine.frame();
  // kAvgIterations makes the library divide by the iteration count, so the raw difference is
  // passed: 30 allocations over 10 iterations show as 3. Dividing here as well would scale it
  // twice.
  state.counters["allocs/frame"] =
      benchmark::Counter(double(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ModelHerdFrame)->Arg(50);

}  // namespace
}  // namespace prowl
