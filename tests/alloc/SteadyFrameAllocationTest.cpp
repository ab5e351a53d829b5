// The yard with input held does not touch the heap once it has settled: every operator new of this
// binary is counted, so an allocation anywhere in a frame (a path built, a list copied, a sound
// recorded) fails here and names the frame it happened in.
#include <gtest/gtest.h>

#include "AllocCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

TEST(SteadyFrames, SixHundredFramesOfTheYardWithInputHeldAllocateNothing) {
  Engine engine(test::testConfig());
  installEngineModules(engine);
  installGame(engine);
  engine.scenes().loadNow("TestYard");
  Input& input = engine.require<InputSystem>().input();
  input.injectAxis("Vertical", 1);
  input.injectAxis("Horizontal", 0.3f);
  input.injectAxis("Mouse X", 30);
  input.injectKey(Key::LeftShift, KeyAction::Down);
  // Settling: in the first minute the cat circles the yard (every cell of the physics grid it
  // crosses gets its list) and sprints, tires and sprints again (the sequence pool fills for the
  // lens changes). From there on a frame may allocate nothing.
  engine.run(60.0f);

  for (int frame = 0; frame < 600; ++frame) {
    const uint64_t before = bench::allocationCount();
    engine.frame();
    ASSERT_EQ(bench::allocationCount() - before, 0u) << "steady frame " << frame << " allocated";
  }
}

TEST(SteadyFrames, ALongRunsLogWritesLinesWithoutAllocatingOnceItHasDroppedSome) {
  // A line written every physics step (the companion in position) must not cost an allocation
  // each: once the log has dropped its oldest lines, their storage carries the new ones.
  Log log;
  const std::string line = "a line longer than any short-string buffer holds";
  for (int i = 0; i < 30000; ++i) log.info(i % 3 ? line : "short");  // short ones too: they are dropped first
  const uint64_t before = bench::allocationCount();
  for (int i = 0; i < 15000; ++i) log.info(line);
  EXPECT_EQ(bench::allocationCount() - before, 0u);
  EXPECT_EQ(log.next(), 45000u);
  EXPECT_EQ(log.since(44999).front().text, line) << "the reused storage holds the new text";
}

TEST(SteadyFrames, PlayingAOneShotAllocatesNothing) {
  Engine engine(test::testConfig());
  installEngineModules(engine);
  test::loadScene(engine, R"({"objects":[{"name":"Yard","children":[{"name":"Hub","components":[
    {"type":"AudioSource","playOnAwake":false,"clip":"coin"}]}]}]})");
  auto* hub = engine.world().find("/Yard/Hub")->getComponent<AudioSource>();
  const std::string clip = "coin";
  // A coin every frame, as a busy scene plays them; the first round fills the voice lists.
  uint64_t allocated = 0;
  for (int round = 0; round < 2; ++round) {
    allocated = 0;
    for (int i = 0; i < 120; ++i) {
      const uint64_t before = bench::allocationCount();
      hub->playOneShot(clip);
      allocated += bench::allocationCount() - before;
      engine.frame();
    }
  }
  EXPECT_EQ(allocated, 0u);
}

}  // namespace
}  // namespace prowl
