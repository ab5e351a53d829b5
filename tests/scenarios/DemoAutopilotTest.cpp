// The headless demo plays missions from a fresh install the way a person would, and what it prints
// (coins won, coins spent in the roster) agrees with what the game stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

TEST(DemoAutopilot, PlaysTwoMissionsFromAFreshInstallAndStoresTheCoins) {
  const auto data = std::filesystem::temp_directory_path() / ("prowl-demo-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::string out, err;
  const int code =
      test::runProwl({"--headless", "--demo", "--demo-missions", "2", "--data-dir", data.string()}, &err, 240, &out);
  EXPECT_EQ(code, 0) << out << err;
  EXPECT_NE(out.find("terms of service dialog is shown; accepting"), std::string::npos) << out;
  EXPECT_NE(out.find("mission 1 completed"), std::string::npos) << out;
  EXPECT_NE(out.find("mission 2 completed"), std::string::npos) << out;
  EXPECT_NE(out.find("kill 1 of 1"), std::string::npos) << out;
  EXPECT_NE(out.find("feeding on the kill"), std::string::npos) << out;

  // The summary's coins add up to the stored balance, which a fresh install starts at 0.
  std::smatch m;
  int sum = 0;
  const std::regex coins(R"(mission \d: completed, \d+ kills, \d+ feedings, \+(\d+) coins)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), coins); it != std::sregex_iterator(); ++it)
    sum += std::stoi((*it)[1]);
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(timeline:[\s\S]*stored balance (\d+))"))) << out;
  EXPECT_GT(sum, 0);
  // Less what the roster purchases between missions cost.
  const std::regex bought(R"(bought an animal for (\d+) coins)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), bought); it != std::sregex_iterator(); ++it)
    sum -= std::stoi((*it)[1]);
  EXPECT_EQ(std::stoi(m[1]), sum) << out;
  std::filesystem::remove_all(data);
}

// Mission 18 sends three chargers and two boars: the autopilot takes them on one at a time and
// feeds between fights, from a returning player's progress (terms accepted, 18 open).
TEST(DemoAutopilot, WinsTheMissionOfThreeChargersFromAReturningPlayersProgress) {
  const auto data = std::filesystem::temp_directory_path() / ("prowl-demo18-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  {
    test::ProwlProcess p({"--headless", "--automation", "--data-dir", data.string()});
    p.request({{"op", "step"}, {"frames", 2}});
    ASSERT_EQ(p.request({{"op", "click"}, {"object", "/ConsentUI/TermsDialog/Accept"}})["ok"], true);
    p.request({{"op", "setpref"}, {"key", "UnlockedLevel"}, {"int", 18}});
    p.request({{"op", "step"}, {"frames", 2}});
    p.request({{"op", "quit"}});
    ASSERT_EQ(p.wait(), 0);
  }
  std::string out, err;
  const int code = test::runProwl(
      {"--headless", "--demo", "--demo-missions", "1", "--seed", "5", "--data-dir", data.string()}, &err, 120, &out);
  EXPECT_EQ(code, 0) << out << err;
  EXPECT_NE(out.find("Level18"), std::string::npos) << out;
  EXPECT_NE(out.find("mission 18 completed"), std::string::npos) << out;
  EXPECT_NE(out.find("kill 6 of 6"), std::string::npos) << out;
  std::filesystem::remove_all(data);
}

TEST(DemoAutopilot, RefusesAMissionCountOutOfRange) {
  std::string err;
  EXPECT_EQ(test::runProwl({"--headless", "--demo", "--demo-missions", "0"}, &err), 2);
  EXPECT_NE(err.find("--demo-missions"), std::string::npos) << err;
}

}  // namespace
}  // namespace prowl
