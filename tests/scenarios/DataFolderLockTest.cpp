// One game per data folder: a second game on the folder of a running one is refused before it
// touches the store, and the folder of a game that died is free again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/Store.h"
#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderLockTest, ASecondGameOnTheFolderIsRefusedAndADeadGamesLockIsTakenOver) {
  const fs::path data = fs::temp_directory_path() / ("prowl-lock-" + std::to_string(::getpid()));
  fs::remove_all(data);
  test::ProwlProcess first({"--headless", "--automation", "--scene", "TestYard", "--data-dir", data.string()});
  ASSERT_EQ(first.request({{"op", "setpref"}, {"key", "TotalEarning"}, {"int", 5000}})["ok"], true);
  ASSERT_EQ(first.request({{"op", "step"}, {"frames", 2}})["ok"], true);
  std::string holder;
  std::getline(std::ifstream(data / "prowl.lock"), holder);
  ASSERT_FALSE(holder.empty());

  // Headless or in the window: refused before a window would open.
  for (const bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "window");
    std::vector<std::string> args{"--scene", "TestYard", "--frames", "5", "--data-dir", data.string()};
    if (headless) args.insert(args.begin(), "--headless");
    std::string err;
    EXPECT_EQ(test::runProwl(args, &err, 60), 2) << err;
    EXPECT_NE(err.find("in use by another game (process " + holder + ")"), std::string::npos) << err;
  }
  // The refused games wrote nothing: the first one's table is whole and its own.
  ASSERT_EQ(first.request({{"op", "setpref"}, {"key", "level"}, {"int", 3}})["ok"], true);
  ASSERT_EQ(first.request({{"op", "step"}, {"frames", 2}})["ok"], true);

  // Killed outright, it leaves its lock file naming it; the next game takes the folder.
  first.signal(SIGKILL);
  first.wait();
  std::string err, out;
  EXPECT_EQ(test::runProwl({"--headless", "--scene", "TestYard", "--frames", "5", "--data-dir", data.string()}, &err,
                           60, &out),
            0)
      << err;
  EXPECT_NE(out.find("left by process " + holder), std::string::npos) << out;
  std::vector<std::string> problems;
  Store s(data / "prefs.sqlite", [&problems](std::string m) { problems.push_back(std::move(m)); });
  EXPECT_EQ(s.getInt("TotalEarning"), 5000);
  EXPECT_EQ(s.getInt("level"), 3);
  EXPECT_TRUE(problems.empty()) << problems[0];
  fs::remove_all(data);
}

}  // namespace
}  // namespace prowl
