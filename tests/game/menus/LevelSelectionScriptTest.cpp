// Level selection: the strip's locked, open and won levels from the stored progress, a locked
// level's dialog, and an open level stored and started in mission mode.
#include "engine/ui/ScrollRect.h"
#include "game/menus/LevelSelectionScript.h"
#include "game/play/GameManager.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

// Opens the level strip the way a player does, through the roster and the mode panel, and compares
// it with the progress in the store. Tests that depend on progress write it before opening the
// strip. From there a click on a locked level must stay in the menu with a dialog, while a click
// on an open one must lead through the loading panel into the hunt.
class LevelSelectionTest : public MenusTest {
 protected:
  void openLevelSelection() {
    openModeSelectionThroughRoster();
    click("/Canvas/ModeSelectionPanel/Box/MissionModeButton");
    engine.run(1);
    ASSERT_TRUE(shown(kLevels));
  }
  std::string levelPath(int n) { return "/Canvas/LevelSelectionPanel/Box/Strip/Content/Level" + std::to_string(n); }
  // Counts levels 1 to 20 whose child has the wanted visibility, each comparison adding 0 or 1.
  // Open levels are counted as hidden locks, so they pass false.
  int count(const std::string& child, bool wantShown) {
    int n = 0;
    for (int level = 1; level <= 20; ++level) n += shown(levelPath(level) + "/" + child) == wantShown;
    return n;
  }
};

TEST_F(LevelSelectionTest, TheStripShowsOpenAndWonLevelsFromTheStoredProgress) {
  struct Case {
    int unlockedLevel;  // stored
    int stored;         // after opening
    int open;
    int won;
  };
  // Levels up to the stored number are open and those below it are won: 5 gives five open and four
  // won. A stored 0 is raised to 1 on opening, and 21, one past the last level, is what marks all
  // twenty as won.
  for (const Case& c : {Case{0, 1, 1, 0}, Case{5, 5, 5, 4}, Case{20, 20, 20, 19}, Case{21, 21, 20, 20}}) {
    PrefKeys::kUnlockedLevel.set(store(), c.unlockedLevel);
    openLevelSelection();
    EXPECT_EQ(PrefKeys::kUnlockedLevel.get(store()), c.stored) << c.unlockedLevel;
    EXPECT_EQ(count("Lock", false), c.open) << c.unlockedLevel;
    EXPECT_EQ(count("Done", true), c.won) << c.unlockedLevel;
    EXPECT_FALSE(shown(levelPath(1) + "/Lock"));
  }
}

TEST_F(LevelSelectionTest, TheStripStartsAtTheFirstLevelEachTimeItOpens) {
  openLevelSelection();
  auto* strip = object("/Canvas/LevelSelectionPanel/Box/Strip").getComponent<ScrollRect>();
  // Scrolled to the far end first, so the 0 expected later cannot simply be the untouched starting
  // position.
  strip->setHorizontalNormalizedPosition(1);
  click("/Canvas/LevelSelectionPanel/Box/BackButton");
  engine.run(1);
  click("/Canvas/ModeSelectionPanel/Box/MissionModeButton");
  engine.run(1);
  EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 0);
}

TEST_F(LevelSelectionTest, ALockedLevelIsStoredAndShowsItsDialogWithoutLoading) {
  PrefKeys::kUnlockedLevel.set(store(), 5);
  openLevelSelection();
  click(levelPath(6));
  // A locked click changes kLevel too, so its value alone does not tell that a level was started.
  EXPECT_EQ(PrefKeys::kLevel.get(store()), 6);
  EXPECT_TRUE(shown("/Canvas/LevelSelectionPanel/LockLevelPanel"));
  // Long enough for a load to show itself, had the click begun one.
  engine.run(2);
  EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
  EXPECT_FALSE(shown(kLoading));
  click("/Canvas/LevelSelectionPanel/LockLevelPanel/Box/OkButton");
  EXPECT_FALSE(shown("/Canvas/LevelSelectionPanel/LockLevelPanel"));
}

TEST_F(LevelSelectionTest, AnOpenLevelIsStoredAndPlayedInMissionMode) {
  PrefKeys::kUnlockedLevel.set(store(), 5);
  openLevelSelection();
  click(levelPath(3));
  EXPECT_EQ(PrefKeys::kLevel.get(store()), 3);
  EXPECT_TRUE(shown(kLoading));
  // Steps until the scene arrives, with a limit, instead of relying on a fixed loading time.
  ASSERT_TRUE(stepUntilScene("GamePlay", 120));
  ASSERT_NE(GameManager::instance.get(), nullptr);
  engine.frame();
  // Mode 2 is what the mission button chose on the way here.
  EXPECT_EQ(GameManager::instance->mode(), 2);
  EXPECT_EQ(GameManager::instance->level(), 2) << "the record of level 3";
}

}  // namespace
}  // namespace prowl::test
