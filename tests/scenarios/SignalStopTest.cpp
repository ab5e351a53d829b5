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

// The demo drives its own frames: a signal must end the autopilot too, wherever it is, and the
// progress it made so far must be in the file.
TEST(SignalStopTest, ASignalEndsTheDemoAtEveryMomentOfItsPlay) {
  struct Moment {
    const char* what;
    const char* after;  // the timeline line after which the signal is sent
    int signal;
    int status;
  } moments[] = {
      {"menus", "main menu; balance", SIGTERM, 143},         {"hunt", "the hunt starts", SIGINT, 130},
      {"feeding", "feeding on the kill", SIGTERM, 143},      {"results", "mission 1 completed", SIGINT, 130},
      {"purchase", "for the next animal yet", SIGTERM, 143},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.what);
    const fs::path data = fs::temp_directory_path() / ("prowl-signal-demo-" + std::to_string(::getpid()));
    fs::remove_all(data);
    test::ProwlProcess p({"--headless", "--demo", "--demo-missions", "3", "--data-dir", data.string()});
    std::string line, timeline;
    while (!(line = p.readLine()).empty() && line.find(m.after) == std::string::npos) timeline += line + "\n";
    ASSERT_FALSE(line.empty()) << "the demo never printed \"" << m.after << "\":\n" << timeline;
    p.signal(m.signal);
    // Well within a second when it works; without the fix it spins forever.
    EXPECT_EQ(p.wait(10.0), m.status);
    EXPECT_FALSE(p.killedBySignal());
    // The terms accepted on the way are in the main file alone.
    fs::copy_file(data / "prefs.sqlite", data / "alone.sqlite");
    EXPECT_EQ(Store(data / "alone.sqlite").getInt("GDPRShown"), 1);
    fs::remove_all(data);
  }
}

}  // namespace
}  // namespace prowl
