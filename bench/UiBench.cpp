// Cost of the widget step each frame (layout, hit testing, pointer dispatch), of building the
// window's draw list, and of sampling input.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "packages/touch/TouchPackage.h"

namespace prowl {
namespace {

// Builds the engine into the caller's pointer and returns a reference to it, so the reference
// stays valid only while that holder lives. Each caller declares the holder first and keeps it to
// the end of the benchmark.
Engine& headless(std::unique_ptr<Engine>& e) {
  EngineConfig config;
  config.headless = true;
  e = std::make_unique<Engine>(config);
  return *e;
}

// A menu-sized canvas: `panels` panels of 10 buttons, each with an image and a caption.
std::string menuScene(int panels) {
  std::string s = R"({"objects":[{"name":"Canvas","components":[{"type":"Canvas"}],"children":[)";
  // The JSON is joined by hand: a comma goes before each panel and each button except the first,
  // because the parser accepts no trailing comma.
  for (int p = 0; p < panels; ++p) {
    if (p) s += ",";
    s +=
        R"({"name":"Panel)" + std::to_string(p) +
        R"(","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[-100,-100]},{"type":"CanvasGroup"},{"type":"Image"}],"children":[)";
    for (int b = 0; b < 10; ++b) {
      if (b) s += ",";
      // Buttons sit 60 apart and are 50 wide, which leaves gaps of 10: b = 0 lands at x = -300 and
      // b = 9 at 240.
      s +=
          R"({"name":"B)" + std::to_string(b) + R"(","components":[{"type":"RectTransform","anchoredPosition":[)" +
          std::to_string(b * 60 - 300) +
          R"(,0],"sizeDelta":[50,50]},{"type":"Image"},{"type":"Button"}],"children":[{"name":"Label","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},{"type":"Text","text":"Play"}]}]})";
    }
    s += "]}";
  }
  // Closes, in order, the canvas's children, the canvas, the object list and the root.
  return s + "]}]}";
}

void BM_UiFrameWithMovingPointer(benchmark::State& state) {
  std::unique_ptr<Engine> holder;
  Engine& engine = headless(holder);
  installTouch(engine);
  engine.scenes().loadInline(nlohmann::json::parse(menuScene(static_cast<int>(state.range(0)))), "Menu");
  Input& in = engine.require<InputSystem>().input();
  // The first frame runs before the allocation count is read, so one-time work after loading stays
  // out of the result.
  engine.frame();
  float x = 0;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    // The pointer moves 7 units a frame along y = 540. It takes the values 0, 7, 14 up to 1904,
    // the first one above 1900, and then starts again at 0, so hover targets keep changing.
    x = x > 1900 ? 0 : x + 7;
    in.mouseMoveEvent({x, 540}, {7, 0});
    engine.frame();
  }
  // One panel adds 21 objects: itself, 10 buttons and 10 labels. The canvas adds 1, so the
  // arguments 1 and 10 give 22 and 211.
  state.counters["widgets"] = static_cast<double>(state.range(0) * 21 + 1);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiFrameWithMovingPointer)->Arg(1)->Arg(10);

// The same menu with nothing moving: the frames a player spends reading a screen.
void BM_UiFrameQuiet(benchmark::State& state) {
  std::unique_ptr<Engine> holder;
  Engine& engine = headless(holder);
  installTouch(engine);
  engine.scenes().loadInline(nlohmann::json::parse(menuScene(static_cast<int>(state.range(0)))), "Menu");
  engine.frame();
  for (auto _ : state) engine.frame();
  state.counters["widgets"] = static_cast<double>(state.range(0) * 21 + 1);
}
BENCHMARK(BM_UiFrameQuiet)->Arg(1)->Arg(10);

void BM_UiDrawList(benchmark::State& state) {
  std::unique_ptr<Engine> holder;
  Engine& engine = headless(holder);
  installUi(engine);
  engine.scenes().loadInline(nlohmann::json::parse(menuScene(static_cast<int>(state.range(0)))), "Menu");
  UiSystem& ui = engine.require<UiSystem>();
  engine.frame();
  // No frame runs inside the loop, so only the drawList() call on an unchanged scene is timed.
  for (auto _ : state) benchmark::DoNotOptimize(ui.drawList().size());
}
BENCHMARK(BM_UiDrawList)->Arg(1)->Arg(10);

void BM_InputSampleWithHeldKeys(benchmark::State& state) {
  Input in;
  // W and LeftShift are pressed once and never released, so they count as held in every iteration.
  in.keyEvent(Key::W, true);
  in.keyEvent(Key::LeftShift, true);
  bool f = false;
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    // F alternates between press and release, starting with a press, so each sample also has a key
    // change to handle.
    f = !f;
    in.keyEvent(Key::F, f);
    in.mouseMoveEvent({100, 100}, {3, 1});
    in.beginFrame(1.0f / 60);
    benchmark::DoNotOptimize(in.getAxis("Vertical"));
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InputSampleWithHeldKeys);

}  // namespace
}  // namespace prowl
