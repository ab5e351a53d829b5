// A fresh install driven through the real executable as a player would: the terms, the splash, the
// main menu, the roster, mode and level selection into mission 1, then home again through the pause
// panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

using nlohmann::json;

class FirstLaunch {
 public:
  explicit FirstLaunch(const std::string& dataDir) : p_({"--headless", "--automation", "--data-dir", dataDir}) {}

  json ask(const json& request) { return p_.request(request); }
  std::string scene() { return ask({{"op", "scene"}})["name"]; }
  bool shown(const std::string& path) {
    return ask({{"op", "object"}, {"object", path}}).value("activeInHierarchy", false);
  }
  void click(const std::string& path) {
    json a = ask({{"op", "click"}, {"object", path}});
    ASSERT_EQ(a["ok"], true) << path << ": " << a.dump();
  }
  void step(int frames) { ask({{"op", "step"}, {"frames", frames}}); }
  // Steps a few frames at a time until the condition holds; whether it did within `frames`.
  template <class F>
  bool stepUntil(int frames, F condition) {
    for (int i = 0; i < frames; i += 5) {
      if (condition()) return true;
      step(5);
    }
    return condition();
  }
  int prefInt(const std::string& key) {
    return ask({{"op", "prefs"}})["values"].value(key, json{{"value", 0}})["value"];
  }
  int quit() {
    ask({{"op", "quit"}});
    return p_.wait();
  }

 private:
  test::ProwlProcess p_;
};

TEST(FirstLaunchToMissionTest, AFreshInstallReachesMissionOneAndComesBackHome) {
  const auto dir = std::filesystem::temp_directory_path() / ("prowl-first-launch-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  FirstLaunch game(dir.string());

  game.step(2);
  ASSERT_EQ(game.scene(), "Start");
  game.click("/ConsentUI/TermsDialog/Accept");
  ASSERT_TRUE(game.stepUntil(20, [&] { return game.scene() == "Splash"; }));
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.scene() == "MainMenu"; })) << "the splash goes on by itself";
  EXPECT_FLOAT_EQ(game.ask({{"op", "prefs"}})["values"]["Sound"]["value"].get<float>(), 1.0f);

  game.click("/Canvas/MainMenuPanel/Menu/PlayButton");
  ASSERT_TRUE(game.stepUntil(120, [&] { return game.shown("/Canvas/AnimalSelectionPanel"); }));
  // A fresh install owns the first big cat only: the second shows its price, the first goes on.
  EXPECT_EQ(game.prefInt("AnimalStatus0"), 1);
  EXPECT_EQ(game.prefInt("SelectedAnimal"), 1);
  game.click("/Canvas/AnimalSelectionPanel/RightButton");
  EXPECT_TRUE(game.shown("/Canvas/AnimalSelectionPanel/BuyButton"));
  EXPECT_FALSE(game.shown("/Canvas/AnimalSelectionPanel/SelectButton"));
  game.click("/Canvas/AnimalSelectionPanel/LeftButton");
  game.click("/Canvas/AnimalSelectionPanel/SelectButton");
  ASSERT_TRUE(game.stepUntil(120, [&] { return game.shown("/Canvas/ModeSelectionPanel"); }));
  EXPECT_FALSE(game.shown("/Canvas/AnimalSelectionPanel"));
  game.click("/Canvas/ModeSelectionPanel/Box/MissionModeButton");
  ASSERT_TRUE(game.stepUntil(120, [&] { return game.shown("/Canvas/LevelSelectionPanel"); }));
  EXPECT_EQ(game.prefInt("UnlockedLevel"), 1);
  EXPECT_TRUE(game.shown("/Canvas/LevelSelectionPanel/Box/Strip/Content/Level2/Lock"));

  game.click("/Canvas/LevelSelectionPanel/Box/Strip/Content/Level1");
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.scene() == "GamePlay"; }));
  EXPECT_EQ(game.prefInt("level"), 1);
  EXPECT_EQ(
      game.ask(
          {{"op", "get"}, {"object", "/Player/Model"}, {"component", "ModelRenderer"}, {"field", "model"}})["value"],
      "cheetah")
      << "the hunt plays the confirmed cat";
  EXPECT_EQ(
      game.ask({{"op", "get"}, {"object", "/GameManager"}, {"component", "GameManager"}, {"field", "modeno"}})["value"],
      2);
  EXPECT_EQ(game.ask({{"op", "get"}, {"component", "ModeSelectionScript"}, {"field", "modeno"}})["value"], 2);
  EXPECT_EQ(game.ask({{"op", "get"}, {"component", "PlayerHealth"}, {"field", "playerDead"}})["value"], false);
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.shown("/Canvas/ObjectivePanel/OkButton"); }));
  game.click("/Canvas/ObjectivePanel/OkButton");
  game.step(10);
  EXPECT_EQ(game.ask({{"op", "text"}, {"object", "/Canvas/LevelBadge/LevelNo"}})["text"], "1");

  game.click("/Canvas/GamePlayPanel/PauseButton");
  game.step(2);
  game.click("/Canvas/PausePanel/Box/HomeButton");
  ASSERT_TRUE(game.stepUntil(300, [&] { return game.scene() == "MainMenu"; }));
  game.step(2);
  EXPECT_TRUE(game.shown("/Canvas/MainMenuPanel"));
  EXPECT_EQ(game.quit(), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prowl
