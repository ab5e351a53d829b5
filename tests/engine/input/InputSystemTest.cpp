// The input step of the engine frame: backends polled first, edges lasting one engine frame, and what
// behaviours read during update.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreModule.h"
#include "engine/store/StoreSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Presses F on the frames it is told to, from inside the frame's input step.
class ScriptedBackend : public InputBackend {
 public:
  std::vector<std::pair<long, bool>> script;  // frame number, down
  Engine* engine = nullptr;
  void poll(Input& in) override {
    const long next = engine->time().frameCount + 1;
    for (auto& [frame, down] : script)
      if (frame == next) in.keyEvent(Key::F, down);
  }
};

// Notes on which frames its update saw F go down and the Jump button held.
class Reader : public Behaviour {
 public:
  static void describe(TypeBuilder<Reader>& t) { t.name("Reader"); }
  std::vector<long> downs, jumps;
  float horizontal = 0;

 protected:
  void update() override {
    const Input& in = engine().require<InputSystem>().input();
    if (in.getKeyDown(Key::F)) downs.push_back(engine().time().frameCount);
    if (in.getButton("Jump")) jumps.push_back(engine().time().frameCount);
    horizontal = in.getAxis("Horizontal");
  }
};

class InputSystemTest : public ::testing::Test {
 protected:
  InputSystemTest() : engine(test::testConfig()) {
    installInput(engine);
    system = &engine.require<InputSystem>();
    reader = engine.world().createObject("Reader").addComponent<Reader>();
  }
  Engine engine;
  InputSystem* system = nullptr;
  Reader* reader = nullptr;
};

TEST_F(InputSystemTest, KeysFromTheBackendGoDownForExactlyOneFrame) {
  auto backend = std::make_unique<ScriptedBackend>();
  backend->engine = &engine;
  backend->script = {{2, true}, {5, false}, {7, true}, {7, false}};
  system->setBackend(std::move(backend));
  engine.frames(9);
  EXPECT_EQ(reader->downs, (std::vector<long>{2, 7}));
}

TEST_F(InputSystemTest, AutomationBetweenFramesCountsInTheNextFrame) {
  engine.frame();
  ASSERT_FALSE(system->input().injectButton("Jump", "tap"));
  engine.frames(3);
  EXPECT_EQ(reader->jumps, (std::vector<long>{2}));
}

TEST_F(InputSystemTest, AxesMoveByTheFrameTime) {
  system->input().keyEvent(Key::D, true);
  engine.frames(10);  // 10 frames of 1/60 s at 3 units per second
  EXPECT_NEAR(reader->horizontal, 0.5f, 1e-5f);
}

TEST(LookSettingsTest, AreReadFromTheStoreOnTheFirstFrameAndStoredWhenSet) {
  auto config = test::testConfig();
  config.dataDir = std::filesystem::temp_directory_path() / ("prowl-look-settings-" + std::to_string(::getpid()));
  std::filesystem::remove_all(config.dataDir);
  {
    Engine engine(config);
    installStore(engine);
    installInput(engine);
    engine.frame();
    auto& input = engine.require<InputSystem>();
    EXPECT_EQ(input.lookSettings(), LookSettings{}) << "off and 1 when nothing is stored";
    input.setLookSettings({true, 9.0f});
    EXPECT_TRUE(input.input().settings().invertLook);
    EXPECT_FLOAT_EQ(input.input().settings().lookSensitivity, LookSettings::kMaxSensitivity) << "kept in range";
    engine.frame();
  }
  Engine again(config);  // the same data folder: a later run of the game
  installStore(again);
  installInput(again);
  again.frame();
  EXPECT_EQ(again.require<InputSystem>().lookSettings(), (LookSettings{true, LookSettings::kMaxSensitivity}));
  EXPECT_EQ(again.require<StoreSystem>().store().getInt(LookSettings::kInvertKey), 1);
  std::filesystem::remove_all(config.dataDir);
}

}  // namespace
}  // namespace prowl
