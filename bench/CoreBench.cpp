// Frame cost of the engine core: behaviour updates and pending sequences, with heap allocations
// counted per steady frame.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {
namespace {

class EmptyBehaviour : public Behaviour {
 public:
  static void describe(TypeBuilder<EmptyBehaviour>& t) { t.name("BenchEmpty"); }
  void update() override { benchmark::ClobberMemory(); }
};

class Sleeper : public Behaviour {
 public:
  static void describe(TypeBuilder<Sleeper>& t) { t.name("BenchSleeper"); }
  Sequence sleep() { co_await seconds(1e9f); }
};

EngineConfig benchConfig() {
  EngineConfig c;
  c.dataDir = std::filesystem::temp_directory_path() / "prowl-bench";
  return c;
}

// Runs the benchmark body as whole frames and reports allocations per steady frame.
template <class Setup>
void runFrames(benchmark::State& state, Setup setup) {
  Engine engine(benchConfig());
  const int n = static_cast<int>(state.range(0));
  setup(engine, n);
  engine.frames(3);  // past start and the first waits
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) engine.frame();
  const uint64_t allocs = bench::allocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BehaviourUpdate(benchmark::State& state) {
  runFrames(state, [](Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.world().createObject("B").addComponent<EmptyBehaviour>();
  });
}
BENCHMARK(BM_BehaviourUpdate)->Arg(10000)->Arg(100000);

void BM_PendingSequences(benchmark::State& state) {
  runFrames(state, [](Engine& e, int n) {
    auto* s = e.world().createObject("S").addComponent<Sleeper>();
    for (int i = 0; i < n; ++i) s->start(s->sleep());
  });
}
BENCHMARK(BM_PendingSequences)->Arg(10000);

// Destroying many objects in one frame: each removal is a lookup, so the cost per object stays flat.
void BM_DestroyMany(benchmark::State& state) {
  Engine engine(benchConfig());
  const int n = static_cast<int>(state.range(0));
  std::vector<GameObject*> objects;
  for (auto _ : state) {
    state.PauseTiming();
    objects.clear();
    for (int i = 0; i < n; ++i) {
      GameObject& o = engine.world().createObject("D");
      o.addComponent<EmptyBehaviour>();
      objects.push_back(&o);
    }
    engine.frame();
    state.ResumeTiming();
    for (GameObject* o : objects) engine.world().destroy(*o);
    engine.frame();
  }
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyMany)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Proves the counter: exactly one allocation per iteration must show up.
void BM_AllocationCounterProbe(benchmark::State& state) {
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    int* p = new int(7);
    benchmark::DoNotOptimize(p);
    delete p;
  }
  state.counters["allocs_per_iteration"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllocationCounterProbe);

}  // namespace
}  // namespace prowl
