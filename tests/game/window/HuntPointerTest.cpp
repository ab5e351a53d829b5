// The mouse in a hunt, through the window as a player meets it: real window events into the shipped
// "GamePlay" scene with its display, its pause and photo buttons laid out. Skipped without a display
// (the scripts run it under xvfb-run).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/WindowPlatform.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "game/GameSetup.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "game/player/CheetahController.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestWindow.h"

namespace prowl::test {
namespace {

class HuntPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    installEngineModules(engine);
    installGame(engine);
    std::string whyNot;
    platform = test::openTestWindow(engine, {960, 540}, whyNot);
    if (!platform) GTEST_SKIP() << whyNot;
    Store& store = engine.require<StoreSystem>().store();
    store.setInt("level", 1);
    store.setFloat("Sound", 1);
    ModeSelectionScript::modeno = 2;
    engine.scenes().loadNow("GamePlay");
    engine.frame();
    gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    engine.run(1.2f);
    ASSERT_TRUE(gm->ObjectivePanel->activeInHierarchy());
    EXPECT_FALSE(platform->pointerCaptured()) << "the objective panel keeps the pointer free";
    key(Key::Return);  // the objective's OK, from the keyboard: the hunt starts
    ASSERT_FALSE(gm->ObjectivePanel->activeInHierarchy());
    ASSERT_TRUE(gm->GamePlayPanel->activeInHierarchy());
    ASSERT_TRUE(engine.world().find("/Canvas/GamePlayPanel/PauseButton")->activeInHierarchy());
    ASSERT_TRUE(engine.world().find("/Canvas/GamePlayPanel/PhotoButton")->activeInHierarchy());
    cat = gm->player->getComponent<CheetahController>();
    ASSERT_NE(cat, nullptr);
    // Another window on the display may hold the focus for a moment (tests run side by side): a
    // click in the view takes the pointer back, as it would for a player.
    engine.frames(2);
    for (int attempt = 0; attempt < 5 && !platform->pointerCaptured(); ++attempt) click(centre());
  }
  ~HuntPointer() override { ModeSelectionScript::modeno = 0; }

  glm::vec2 centre() const { return glm::vec2(platform->window().size()) * 0.5f; }
  void key(Key k) {
    platform->window().postKey(k, true);
    engine.frame();
    platform->window().postKey(k, false);
    engine.frame();
  }
  void click(glm::vec2 at, int button = 0) {
    platform->window().postMouseButton(at, button, true);
    engine.frame();
    platform->window().postMouseButton(at, button, false);
    engine.frame();
  }
  // Mouse motion of `pixels` spread over a few frames, then the camera's rig settles.
  void moveMouse(glm::vec2 pixels) {
    constexpr int kSteps = 10;
    for (int i = 0; i < kSteps; ++i) {
      platform->window().postMouseMove(centre(), pixels / float(kSteps));
      engine.frame();
    }
    engine.frames(30);
  }
  glm::vec3 viewForward() { return engine.world().findWithTag("MainCamera")->transform().forward(); }
  float viewYaw() {
    const glm::vec3 f = viewForward();
    return std::atan2(f.x, f.z) * 57.29578f;
  }
  float rigYaw() { return cat->CameraTarget->transform().eulerAngles().y; }

  Engine engine{testConfig()};
  WindowPlatform* platform = nullptr;
  GameManager* gm = nullptr;
  CheetahController* cat = nullptr;
};

TEST_F(HuntPointer, PlayCapturesThePointerAndTheMouseTurnsTheView) {
  ASSERT_TRUE(platform->pointerCaptured()) << "the display's buttons do not keep the pointer free";
  EXPECT_TRUE(engine.require<InputSystem>().input().pointerCaptured());
  const float yawBefore = viewYaw();
  moveMouse({300, 0});
  const float turned = std::remainder(viewYaw() - yawBefore, 360.0f);
  EXPECT_GT(turned, 20.0f) << "300 px to the right turns the view right";
  EXPECT_FALSE(gm->isGamePaused) << "the hidden pointer pressed no button";
}

TEST_F(HuntPointer, MovingTheMouseDownLooksFurtherDown) {
  ASSERT_TRUE(platform->pointerCaptured());
  const float downBefore = -viewForward().y;
  moveMouse({0, 150});
  EXPECT_GT(-viewForward().y, downBefore + 0.1f) << "with the look not inverted, down looks down";
}

TEST_F(HuntPointer, TheMouseButtonsAttackAndUseTheSpecialWhileCaptured) {
  ASSERT_TRUE(platform->pointerCaptured());
  platform->window().postMouseButton(centre(), 0, true);
  engine.frame();
  EXPECT_TRUE(cat->isNormalAttack) << "the left button bites";
  platform->window().postMouseButton(centre(), 0, false);
  engine.frames(60);
  platform->window().postMouseButton(centre(), 1, true);
  engine.frame();
  EXPECT_TRUE(cat->specialattack) << "the right button is the special attack";
  platform->window().postMouseButton(centre(), 1, false);
  engine.frame();
  EXPECT_FALSE(gm->isGamePaused);
}

TEST_F(HuntPointer, EscapeFreesThePointerAndTheDisplaysButtonsTakeClicksThen) {
  ASSERT_TRUE(platform->pointerCaptured());
  key(Key::Escape);
  engine.frames(2);
  EXPECT_TRUE(gm->isGamePaused) << "Escape pauses the hunt";
  EXPECT_FALSE(platform->pointerCaptured()) << "Escape frees the pointer";
  EXPECT_FALSE(platform->window().pointerCaptured());
  const float yawBefore = rigYaw();
  moveMouse({300, 0});
  EXPECT_FLOAT_EQ(rigYaw(), yawBefore) << "a free pointer turns nothing";

  key(Key::Escape);  // the pause panel's back: resume
  engine.frames(2);
  ASSERT_FALSE(gm->isGamePaused);
  EXPECT_TRUE(platform->pointerCaptured()) << "back in play, the view has the pointer again";
}

}  // namespace
}  // namespace prowl::test
