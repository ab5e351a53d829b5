// Cost of the store's per-frame work: reads, an idle commit and a commit of a few writes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "engine/store/Store.h"

namespace prowl {
namespace {

// A fresh folder for one benchmark, removed afterwards.
class BenchDir {
 public:
  BenchDir() : dir_(std::filesystem::temp_directory_path() / ("prowl-store-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~BenchDir() { std::filesystem::remove_all(dir_); }
  std::filesystem::path file() const { return dir_ / "prefs.sqlite"; }

 private:
  std::filesystem::path dir_;
};

// A store holding the game's usual handful of keys plus some from packages.
Store filledStore(const std::filesystem::path& file) {
  Store s(file);
  for (int i = 0; i < 40; ++i) s.setInt("AnimalStatus" + std::to_string(i), i % 2);
  s.setFloat("Sound", 1.0f);
  s.setInt("TotalEarning", 1200);
  s.commit();
  return s;
}

void BM_StoreGetInt(benchmark::State& state) {
  const BenchDir dir;
  Store s = filledStore(dir.file());
  for (auto _ : state) benchmark::DoNotOptimize(s.getInt("TotalEarning"));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreCommitIdle(benchmark::State& state) {
  const BenchDir dir;
  Store s = filledStore(dir.file());
  for (auto _ : state) benchmark::DoNotOptimize(s.commit());
}
BENCHMARK(BM_StoreCommitIdle);

// A frame that writes n existing keys (a slider dragged, coins counted) and commits them.
void BM_StoreWriteAndCommit(benchmark::State& state) {
  const BenchDir dir;
  Store s = filledStore(dir.file());
  const int n = static_cast<int>(state.range(0));
  int frame = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < n; ++i) s.setInt(i == 0 ? "TotalEarning" : "AnimalStatus" + std::to_string(i), frame);
    s.setFloat("Sound", static_cast<float>(frame % 100) / 100.0f);
    benchmark::DoNotOptimize(s.commit());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StoreWriteAndCommit)->Arg(1)->Arg(5);

}  // namespace
}  // namespace prowl
