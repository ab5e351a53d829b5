// A long run under the sanitizers: the autopilot plays fifty missions in a row with the menus in
// between; no sanitizer report, and memory stays flat from mission to mission.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

TEST(AutopilotSoak, FiftyMissionsInARowKeepMemoryFlat) {
  const auto data = std::filesystem::temp_directory_path() / ("prowl-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  // A small quarantine: the default 256 MB of freed blocks held back fills and churns on its own
  // schedule and would hide what the game itself keeps.
  const char* asan = std::getenv("ASAN_OPTIONS");
  ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":quarantine_size_mb=16").c_str(), 1);
  std::string out, err;
  const int code =
      test::runProwl({"--headless", "--demo", "--demo-missions", "50", "--data-dir", data.string()}, &err, 3500, &out);
  ASSERT_NE(code, test::kTimedOut);
  EXPECT_EQ(code, 0) << err.substr(0, 4000);
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(err.find(report), std::string::npos) << err.substr(err.find(report), 4000);

  // Each played mission's own peak, in the order played.
  std::vector<long> peaks;
  const std::regex line(R"(  mission \d+: [a-z ]+, \d+ kills, \d+ feedings, [+-]\d+ coins, peak memory (\d+) kB)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    peaks.push_back(std::stol((*it)[1]));
  ASSERT_EQ(peaks.size(), 50u) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
  EXPECT_LE(peaks[49], peaks[4] * 105 / 100) << "mission 5: " << peaks[4] << " kB, mission 50: " << peaks[49] << " kB";
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace prowl
