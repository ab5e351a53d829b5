// A fresh install driven through the real executable as a player would: the terms, the splash, the
// main menu, the roster, mode and level selection into mission 1, then home again through the pause
// panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/PlayerSession.h"

namespace prowl {
namespace {

using nlohmann::json;

// Plays one session in a single process, from an empty data folder to a mission and back to the
// main menu. Each click is followed by a bounded wait for the scene or panel it leads to, because
// changes take some frames to arrive. Those waits are mostly ASSERTs, since later clicks need the
// screen they reach, while details along the way are EXPECTs and let the run go on. Stored
// preferences and component fields are read between clicks to check that the choices made in the
// menus reach the hunt.
TEST(FirstLaunchToMissionTest, AFreshInstallReachesMissionOneAndComesBackHome) {
  const auto dir = std::filesystem::temp_directory_path() / ("prowl-first-launch-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  test::PlayerSession game({"--headless", "--automation", "--data-dir", dir.string()});

  game.step(2);
  ASSERT_EQ(game.scene(), "Start");
  EXPECT_TRUE(game.click("/ConsentUI/TermsDialog/Accept"));
  ASSERT_TRUE(game.stepUntil(20, [&] { return game.scene() == "Splash"; }));
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.scene() == "MainMenu"; })) << "the splash goes on by itself";
  EXPECT_FLOAT_EQ(game.ask({{"op", "prefs"}})["values"]["Sound"]["value"].get<float>(), 1.0f);

  EXPECT_TRUE(game.click("/Canvas/MainMenuPanel/Menu/PlayButton"));
  ASSERT_TRUE(game.stepUntil(120, [&] { return game.shown("/Canvas/AnimalSelectionPanel"); }));
  // A fresh install owns the first big cat only: the second shows its price, the first goes on.
  EXPECT_EQ(game.prefInt("AnimalStatus0"), 1);
  // The selection counts from 1 and the status keys from 0, so SelectedAnimal 1 and AnimalStatus0
  // both speak of the first cat.
  EXPECT_EQ(game.prefInt("SelectedAnimal"), 1);
  EXPECT_TRUE(game.click("/Canvas/AnimalSelectionPanel/RightButton"));
  EXPECT_TRUE(game.shown("/Canvas/AnimalSelectionPanel/BuyButton"));
  EXPECT_FALSE(game.shown("/Canvas/AnimalSelectionPanel/SelectButton"));
  // Back to the owned cat before confirming, as the select button is hidden while the second one
  // is on show.
  EXPECT_TRUE(game.click("/Canvas/AnimalSelectionPanel/LeftButton"));
  EXPECT_TRUE(game.click("/Canvas/AnimalSelectionPanel/SelectButton"));
  ASSERT_TRUE(game.stepUntil(120, [&] { return game.shown("/Canvas/ModeSelectionPanel"); }));
  EXPECT_FALSE(game.shown("/Canvas/AnimalSelectionPanel"));
  EXPECT_TRUE(game.click("/Canvas/ModeSelectionPanel/Box/MissionModeButton"));
  ASSERT_TRUE(game.stepUntil(120, [&] { return game.shown("/Canvas/LevelSelectionPanel"); }));
  // With only level 1 open, the lock on level 2 must be showing.
  EXPECT_EQ(game.prefInt("UnlockedLevel"), 1);
  EXPECT_TRUE(game.shown("/Canvas/LevelSelectionPanel/Box/Strip/Content/Level2/Lock"));

  EXPECT_TRUE(game.click("/Canvas/LevelSelectionPanel/Box/Strip/Content/Level1"));
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.scene() == "GamePlay"; }));
  EXPECT_EQ(game.prefInt("level"), 1);
  EXPECT_EQ(
      game.ask(
          {{"op", "get"}, {"object", "/Player/Model"}, {"component", "ModelRenderer"}, {"field", "model"}})["value"],
      "cheetah")
      << "the hunt plays the confirmed cat";
  // Mission mode is 2. The game manager and the mode selection script each hold the number, and
  // the two must agree.
  EXPECT_EQ(
      game.ask({{"op", "get"}, {"object", "/GameManager"}, {"component", "GameManager"}, {"field", "modeno"}})["value"],
      2);
  EXPECT_EQ(game.ask({{"op", "get"}, {"component", "ModeSelectionScript"}, {"field", "modeno"}})["value"], 2);
  EXPECT_EQ(game.ask({{"op", "get"}, {"component", "PlayerHealth"}, {"field", "playerDead"}})["value"], false);
  // The scene's name changes before the objective is sure to be up, so its button gets a wait of
  // its own.
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.shown("/Canvas/ObjectivePanel/OkButton"); }));
  EXPECT_TRUE(game.click("/Canvas/ObjectivePanel/OkButton"));
  game.step(10);
  EXPECT_EQ(game.ask({{"op", "text"}, {"object", "/Canvas/LevelBadge/LevelNo"}})["text"], "1");

  EXPECT_TRUE(game.click("/Canvas/GamePlayPanel/PauseButton"));
  // Gives the pause panel two frames to come up before its home button is clicked.
  game.step(2);
  EXPECT_TRUE(game.click("/Canvas/PausePanel/Box/HomeButton"));
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.scene() == "MainMenu"; }));
  game.step(2);
  EXPECT_TRUE(game.shown("/Canvas/MainMenuPanel"));
  // quit() gives the program's exit status; the folder goes only after that.
  EXPECT_EQ(game.quit(), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prowl
