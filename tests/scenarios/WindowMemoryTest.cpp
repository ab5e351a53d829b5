// The game in its window stays within its memory budget: a fresh install goes through the menus into
// mission 1 and hunts for a few hundred frames, and the process's peak resident set is read at the
// end. Skipped without a display (the scripts run it under xvfb-run).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/PlayerSession.h"

namespace prowl {
namespace {

using nlohmann::json;

// Megabytes of peak resident memory at the default quality, 1280x720, under software GL (Mesa's
// llvmpipe). Most of it is the driver's: an empty window with a GL context peaks near 76 MB, the
// first shader compile pages in some 18 MB more of the compiler, and the rasteriser keeps every
// triangle of the frames in flight (about 28 MB in mission 1). The game's own share is what this
// guards; it was 193 MB before the font, window-buffer, shadow-map and heap fixes, 177-183 after
// them, and 173-174 with the physics contact pools, the sounds log and the clips made smaller.
constexpr double kBudgetMb = 180;

// The address sanitizer's shadow and quarantine multiply the figure; its own runs watch for leaks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(WindowMemoryTest, MissionOneInTheWindowStaysWithinTheBudget) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (kSanitized) GTEST_SKIP() << "memory is not the game's own under the address sanitizer";
  const auto dir = std::filesystem::temp_directory_path() / ("prowl-window-memory-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  test::PlayerSession game({"--automation", "--data-dir", dir.string(), "--window-size", "1280x720"});

  game.step(2);
  const json first = game.ask({{"op", "memory"}});
  if (!first.value("ok", false)) GTEST_SKIP() << "no window: " << first.dump();
  ASSERT_TRUE(game.click("/ConsentUI/TermsDialog/Accept"));
  ASSERT_TRUE(game.stepUntil(
      600, [&] { return game.scene() == "MainMenu"; }, 10));
  game.step(150);  // the menu's intro holds input
  ASSERT_TRUE(game.click("/Canvas/MainMenuPanel/Menu/PlayButton"));
  ASSERT_TRUE(game.stepUntil(
      240, [&] { return game.shown("/Canvas/AnimalSelectionPanel"); }, 10));
  ASSERT_TRUE(game.click("/Canvas/AnimalSelectionPanel/SelectButton"));
  ASSERT_TRUE(game.stepUntil(
      240, [&] { return game.shown("/Canvas/ModeSelectionPanel"); }, 10));
  ASSERT_TRUE(game.click("/Canvas/ModeSelectionPanel/Box/MissionModeButton"));
  ASSERT_TRUE(game.stepUntil(
      240, [&] { return game.shown("/Canvas/LevelSelectionPanel"); }, 10));
  ASSERT_TRUE(game.click("/Canvas/LevelSelectionPanel/Box/Strip/Content/Level1"));
  ASSERT_TRUE(game.stepUntil(
      900, [&] { return game.scene() == "GamePlay"; }, 10));
  ASSERT_TRUE(game.stepUntil(
      900, [&] { return game.shown("/Canvas/ObjectivePanel/OkButton"); }, 10));
  ASSERT_TRUE(game.click("/Canvas/ObjectivePanel/OkButton"));
  // Run ahead through the valley, turning now and then, so new ground comes into view.
  for (int i = 0; i < 5; ++i) {
    game.ask({{"op", "axis"}, {"name", "Vertical"}, {"value", 1}});
    game.ask({{"op", "axis"}, {"name", "Horizontal"}, {"value", i % 2 ? 0.6 : 0.0}});
    game.step(60);
  }
  const json m = game.ask({{"op", "memory"}});
  ASSERT_TRUE(m.value("ok", false)) << m.dump();
  const double peakMb = m["peakKb"].get<double>() / 1024;
  EXPECT_LE(peakMb, kBudgetMb) << "the window's peak resident memory was " << peakMb << " MB (budget " << kBudgetMb
                               << " MB): " << m.dump();
  // The figures add up: what is resident is anonymous, file-backed or shared memory.
  EXPECT_EQ(m["residentKb"].get<long>(),
            m["anonymousKb"].get<long>() + m["fileKb"].get<long>() + m["sharedKb"].get<long>());
  EXPECT_GT(m["heapInUseKb"].get<long>(), 0);
  EXPECT_EQ(game.quit(), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prowl
