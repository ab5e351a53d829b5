// Cost of the cameras step: a brain following one of several virtual cameras, with a blend and noise.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Camera.h"
#include "engine/fx/FxModule.h"
#include "packages/vcam/CameraBrain.h"
#include "packages/vcam/CameraNoise.h"
#include "packages/vcam/VcamPackage.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {
namespace {

void BM_CamerasFrame(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installFx(engine);
  installVcam(engine);
  GameObject& main = engine.world().createObject("Main");
  main.setTag("MainCamera");
  main.addComponent<Camera>();
  main.addComponent<CameraBrain>();
  GameObject& target = engine.world().createObject("Target");
  std::vector<GameObject*> cams;
  // Eight virtual cameras share one target, both to follow and to look at.
  for (int i = 0; i < 8; ++i) {
    GameObject& o = engine.world().createObject("Vcam" + std::to_string(i));
    auto* v = o.addComponent<VirtualCamera>();
    v->follow = &target.transform();
    v->lookAt = &target.transform();
    o.addComponent<CameraNoise>()->profile = NoiseProfile{1, 1};
    cams.push_back(&o);
  }
  // These frames let the cameras start up before the allocation count is taken, so the figure
  // covers the running state only.
  engine.frames(60);
  const uint64_t before = bench::allocationCount();
  int frame = 0;
  for (auto _ : state) {
    // Every half second another camera takes over, so blends keep happening.
    if (++frame % 30 == 0) cams[static_cast<std::size_t>(frame / 30) % cams.size()]->setActive(false);
    // Everything is switched on again 15 frames after a camera was switched off. Frame 30 turns
    // off cams[1], frame 45 restores it, frame 60 turns off cams[2], and at frame 240 the index
    // wraps to cams[0].
    if (frame % 30 == 15)
      for (auto* c : cams) c->setActive(true);
    // The target slides along z from 0 to 9.9 in steps of 0.1 and jumps back to 0 every 100
    // frames, so the following cameras always have movement to track.
    target.transform().setPosition({0, 0, static_cast<float>(frame % 100) * 0.1f});
    engine.frame();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CamerasFrame);

}  // namespace
}  // namespace prowl
