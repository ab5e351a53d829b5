// The same seed, scene and input give the same run, frame for frame.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

std::vector<std::string> play(float dt) {
  EngineConfig config = test::testConfig(7);
  config.fixedDeltaTime = dt;
  Engine engine(config);
  installEngineModules(engine);
  installGame(engine);
  engine.scenes().loadNow("TestYard");
  Input& input = engine.require<InputSystem>().input();
  std::vector<std::string> digests;
  for (int frame = 0; frame < 150; ++frame) {
    // Walk, sprint, turn the camera, jump and attack along the way.
    if (frame == 5) input.injectAxis("Vertical", 1);
    if (frame == 20) input.injectKey("LeftShift", "down");
    if (frame == 30) input.injectAxis("Mouse X", 60);
    if (frame == 60) input.injectKey("Space", "tap");
    if (frame == 80) input.injectKey("F", "tap");
    if (frame == 100) input.injectAxis("Horizontal", -1);
    if (frame == 120) input.injectKey("P", "tap");
    engine.frame();
    digests.push_back(test::worldDigest(engine));
  }
  return digests;
}

class DeterminismTest : public ::testing::TestWithParam<float> {};

TEST_P(DeterminismTest, TwoRunsAgreeFrameForFrame) {
  const auto a = play(GetParam());
  const auto b = play(GetParam());
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i], b[i]) << "runs differ at frame " << i + 1;
    ASSERT_EQ(a[i].find("nan"), std::string::npos) << "NaN at frame " << i + 1;
  }
}

// Short frames and the longest frame the engine allows.
INSTANTIATE_TEST_SUITE_P(FrameTimes, DeterminismTest, ::testing::Values(1.0f / 60.0f, 1.0f / 3.0f));

}  // namespace
}  // namespace prowl
