// The headless demo plays missions from a fresh install the way a person would, and what it prints
// agrees with what the game stored.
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
  EXPECT_EQ(std::stoi(m[1]), sum) << out;
  std::filesystem::remove_all(data);
}

TEST(DemoAutopilot, RefusesAMissionCountOutOfRange) {
  std::string err;
  EXPECT_EQ(test::runProwl({"--headless", "--demo", "--demo-missions", "0"}, &err), 2);
  EXPECT_NE(err.find("--demo-missions"), std::string::npos) << err;
}

}  // namespace
}  // namespace prowl
