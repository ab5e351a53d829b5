// Confirming quit in the main menu ends the program, automation session or not, with status 0 and
// the frame's writes kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "tests/support/ProwlProcess.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

using json = nlohmann::json;

TEST(QuitFromTheMenuTest, ConfirmingQuitEndsAnAutomationRunWithStatusZero) {
  const auto data = std::filesystem::temp_directory_path() / ("prowl-quit-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  test::ProwlProcess p({"--headless", "--automation", "--data-dir", data.string(), "--scene", "MainMenu"});
  ASSERT_EQ(p.request({{"op", "step"}, {"frames", 2}})["ok"], true);
  ASSERT_EQ(p.request({{"op", "setpref"}, {"key", "TotalEarning"}, {"int", 321}})["ok"], true);
  ASSERT_EQ(p.request({{"op", "click"}, {"object", "/Canvas/MainMenuPanel/Menu/QuitButton"}})["ok"], true);
  const json yes = p.request({{"op", "click"}, {"object", "/Canvas/ExitPanel/Box/YesButton"}});
  EXPECT_EQ(yes["ok"], true) << yes.dump();
  // Gone without its input being closed: a further request finds no one to answer it.
  EXPECT_TRUE(p.request({{"op", "scene"}}).empty());
  EXPECT_EQ(p.wait(), 0);

  test::ProwlProcess again({"--headless", "--automation", "--data-dir", data.string(), "--scene", "MainMenu"});
  const json prefs = again.request({{"op", "prefs"}});
  EXPECT_EQ(prefs["values"]["TotalEarning"]["value"], 321) << "written before the quit, kept";
  again.request({{"op", "quit"}});
  EXPECT_EQ(again.wait(), 0);
  std::filesystem::remove_all(data);
}

TEST(QuitFromTheMenuTest, NoFramesRunOnceTheGameAskedToEnd) {
  Engine engine(test::testConfig());
  installEngineModules(engine);
  installGame(engine);
  Automation automation(engine);
  automation.handle({{"op", "step"}, {"frames", 3}});
  EXPECT_FALSE(automation.quitRequested());
  engine.requestQuit();  // as the quit confirmation does
  EXPECT_TRUE(automation.quitRequested());
  const json after = automation.handle({{"op", "step"}, {"frames", 10}});
  EXPECT_EQ(after["frame"], 3);
}

}  // namespace
}  // namespace prowl
