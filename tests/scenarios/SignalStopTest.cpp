// SIGTERM and SIGINT end the game in order: the frame finishes, what was written is saved (and
// checkpointed into the main file), and the exit status says which signal it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "engine/store/Store.h"
#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(SignalStopTest, ATerminationRequestSavesTheLastWriteAndExitsWithItsStatus) {
  struct Case {
    const char* what;
    int signal;
    int status;
    bool busy;  // the signal lands while a long request runs frames, not while reading input
  } cases[] = {
      {"SIGTERM while idle", SIGTERM, 143, false},
      {"SIGINT while idle", SIGINT, 130, false},
      {"SIGTERM in the middle of a long run", SIGTERM, 143, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = fs::temp_directory_path() / ("prowl-signal-" + std::to_string(::getpid()));
    fs::remove_all(data);
    test::ProwlProcess p({"--headless", "--automation", "--scene", "TestYard", "--data-dir", data.string()});
    ASSERT_EQ(p.request({{"op", "step"}, {"frames", 2}})["ok"], true);
    // A write between frames: only the frame after it commits it.
    ASSERT_EQ(p.request({{"op", "setpref"}, {"key", "TotalEarning"}, {"int", 777}})["ok"], true);
    if (c.busy) {
      p.send({{"op", "step"}, {"frames", 36000}});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    p.signal(c.signal);
    EXPECT_EQ(p.wait(), c.status);
    EXPECT_FALSE(p.killedBySignal()) << "the default action killed it: the signal was not handled";
    // The main file alone holds it: the stop checkpointed.
    fs::copy_file(data / "prefs.sqlite", data / "alone.sqlite");
    EXPECT_EQ(Store(data / "alone.sqlite").getInt("TotalEarning"), 777);
    fs::remove_all(data);
  }
}

}  // namespace
}  // namespace prowl
