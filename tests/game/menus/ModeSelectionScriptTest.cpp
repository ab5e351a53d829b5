// Mode selection: the special hunts open with level 10, free mode and the special hunts load the
// hunt at once with both forms of the loading label, mission mode only opens level selection.
#include "engine/ui/ScrollRect.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

class ModeSelectionTest : public MenusTest {
 protected:
  void openModeSelection() {
    openModeSelectionThroughRoster();
    ASSERT_TRUE(shown(kMode));
  }
  ModeSelectionScript& mode() { return *object(kMode).getComponent<ModeSelectionScript>(); }
};

TEST_F(ModeSelectionTest, TheSpecialHuntsOpenOnceLevelTenIsOpenAndStayOpen) {
  struct Case {
    int unlockedLevel;
    bool open;
  };
  for (const Case& c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{21, true}}) {
    PrefKeys::kUnlockedLevel.set(store(), c.unlockedLevel);
    PrefKeys::kSpecialMode.set(store(), 0);
    openModeSelection();
    EXPECT_EQ(PrefKeys::kSpecialMode.get(store()), c.open ? 1 : 0) << c.unlockedLevel;
    EXPECT_EQ(shown("/Canvas/ModeSelectionPanel/Box/SpecialModeButton/Lock"), !c.open) << c.unlockedLevel;
    mode().Specialmode();
    EXPECT_EQ(shown("/Canvas/ModeSelectionPanel/SpecialModePanel"), c.open) << c.unlockedLevel;
  }
  // Never cleared: a store whose progress went back keeps the hunts open.
  PrefKeys::kUnlockedLevel.set(store(), 3);
  openModeSelection();
  EXPECT_FALSE(shown("/Canvas/ModeSelectionPanel/Box/SpecialModeButton/Lock"));
}

TEST_F(ModeSelectionTest, MissionModeOpensLevelSelectionWithoutLoadingAScene) {
  openModeSelection();
  click("/Canvas/ModeSelectionPanel/Box/MissionModeButton");
  EXPECT_EQ(ModeSelectionScript::modeno, 2);
  engine.run(1);
  EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
  EXPECT_TRUE(shown(kLevels));
  EXPECT_FALSE(shown(kMode));
  EXPECT_FALSE(shown(kLoading));

  click("/Canvas/LevelSelectionPanel/Box/BackButton");
  engine.run(1);
  EXPECT_TRUE(shown(kMode));
  click("/Canvas/ModeSelectionPanel/Box/BackButton");
  engine.run(1);
  EXPECT_TRUE(shown(kRoster)) << "back to the animal chosen before the mode";
  EXPECT_FALSE(shown(kMode));
}

TEST_F(ModeSelectionTest, FreeModeAndTheSpecialHuntsLoadTheHuntWithoutTouchingTheLevel) {
  struct Case {
    const char* button;
    int modeno;
    bool special;
  };
  for (const Case& c : {Case{"Box/FreeModeButton", 1, false}, Case{"SpecialModePanel/Box/Special4", 6, true}}) {
    PrefKeys::kLevel.set(store(), 7);
    PrefKeys::kUnlockedLevel.set(store(), c.special ? 10 : 1);
    openModeSelection();
    if (c.special) click("/Canvas/ModeSelectionPanel/Box/SpecialModeButton");
    click(std::string(kMode) + "/" + c.button);
    EXPECT_EQ(ModeSelectionScript::modeno, c.modeno);
    EXPECT_TRUE(shown(kLoading));
    // The sequence's own form, then the physics step's: the same number either way.
    EXPECT_EQ(text("/Canvas/LoadingPanel/LoadingText"), " 0%");
    engine.frame();
    if (engine.scenes().activeName() == "MainMenu") {
      EXPECT_EQ(text("/Canvas/LoadingPanel/LoadingText"), " 0 %");
    }
    ASSERT_TRUE(stepUntilScene("GamePlay", 120)) << c.button;
    ASSERT_NE(GameManager::instance.get(), nullptr);
    engine.frame();
    EXPECT_EQ(GameManager::instance->mode(), c.modeno);
    EXPECT_EQ(PrefKeys::kLevel.get(store()), 7);
  }
}

}  // namespace
}  // namespace prowl::test
