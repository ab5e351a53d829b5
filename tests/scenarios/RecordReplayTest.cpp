// A run recorded in one process plays back in another to the same world, frame for frame; a
// recording that is damaged or comes from another build is refused with a clear message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/DataError.h"
#include "engine/setup/RunRecording.h"
#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

class RecordReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("prowl-record-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // From a fresh install through the menus into mission 1, then a stretch of the hunt: walking,
  // sprinting, turning, jumping and biting.
  void recordMission(const fs::path& file) {
    test::ProwlProcess p({"--headless", "--automation", "--seed", "11", "--data-dir", (dir_ / "data").string(),
                          "--record", file.string()});
    auto ask = [&p](const json& r) {
      const json a = p.request(r);
      EXPECT_TRUE(a.contains("ok")) << r.dump();
      return a;
    };
    auto step = [&](int n) { ask({{"op", "step"}, {"frames", n}}); };
    auto click = [&](const char* path) { EXPECT_EQ(ask({{"op", "click"}, {"object", path}})["ok"], true) << path; };
    step(2);
    click("/ConsentUI/TermsDialog/Accept");
    step(300);
    click("/Canvas/MainMenuPanel/Menu/PlayButton");
    step(120);
    click("/Canvas/AnimalSelectionPanel/SelectButton");
    step(120);
    click("/Canvas/ModeSelectionPanel/Box/MissionModeButton");
    step(120);
    click("/Canvas/LevelSelectionPanel/Box/Strip/Content/Level1");
    step(300);
    ASSERT_EQ(ask({{"op", "scene"}})["name"], "GamePlay");
    click("/Canvas/ObjectivePanel/OkButton");
    ask({{"op", "axis"}, {"name", "Vertical"}, {"value", 1}});
    step(60);
    ask({{"op", "key"}, {"key", "LeftShift"}, {"action", "down"}});
    ask({{"op", "axis"}, {"name", "Mouse X"}, {"value", 45}});
    step(90);
    ask({{"op", "key"}, {"key", "Space"}, {"action", "tap"}});
    ask({{"op", "axis"}, {"name", "Mouse X"}, {"value", 0}});
    step(40);
    for (int i = 0; i < 5; ++i) {
      ask({{"op", "key"}, {"key", "F"}, {"action", "tap"}});
      step(20);
    }
    ask({{"op", "quit"}});
    ASSERT_EQ(p.wait(), 0);
  }

  int replay(const fs::path& file, std::string* err = nullptr) {
    return test::runProwl({"--headless", "--replay", file.string()}, err, 120);
  }

  fs::path dir_;
};

TEST_F(RecordReplayTest, AMissionRecordedInOneProcessReplaysInAnotherToTheSameWorld) {
  const fs::path file = dir_ / "mission.rec";
  recordMission(file);
  const RecordedRun run = RecordedRun::readFile(file);
  EXPECT_GT(run.frames, 1000);
  int requests = 0, digests = 0;
  for (const auto& e : run.entries) {
    requests += e.kind == RecordedRun::Entry::Kind::Request;
    digests += e.kind == RecordedRun::Entry::Kind::Digest;
  }
  EXPECT_EQ(requests, 16) << "the clicks, keys and axes, and none of the steps or reads";
  EXPECT_GE(digests, run.frames / 60);

  std::string err;
  EXPECT_EQ(replay(file, &err), 0) << err;
  // The player's own progress was not touched by the replay, which ran on a scratch copy.
  const auto before = readAll(dir_ / "data" / "prefs.sqlite");
  EXPECT_EQ(replay(file, &err), 0) << err;
  EXPECT_EQ(readAll(dir_ / "data" / "prefs.sqlite"), before);

  // A run that goes another way is caught at the first digest after it parted.
  RecordedRun changed = run;
  for (auto& e : changed.entries)
    if (e.kind == RecordedRun::Entry::Kind::Request && e.request.find("Mouse X") != std::string::npos &&
        e.request.find("45") != std::string::npos)
      e.request = json{{"op", "axis"}, {"name", "Mouse X"}, {"value", -45}}.dump();
  writeAll(dir_ / "changed.rec", changed.write());
  EXPECT_EQ(replay(dir_ / "changed.rec", &err), 1);
  EXPECT_NE(err.find("differs from the recording at frame"), std::string::npos) << err;
}

// The wheel is a device like the others: turned over the level strip, it is recorded, and the
// replay scrolls the strip the same way (the digest holds the strip's position).
TEST_F(RecordReplayTest, AWheelScrollOverTheLevelStripReplaysToTheSameWorld) {
  const fs::path file = dir_ / "wheel.rec";
  const char* strip = "/Canvas/LevelSelectionPanel/Box/Strip";
  {
    test::ProwlProcess p({"--headless", "--automation", "--seed", "5", "--data-dir", (dir_ / "data").string(),
                          "--record", file.string()});
    auto ask = [&p](const json& r) {
      const json a = p.request(r);
      EXPECT_EQ(a.value("ok", false), true) << r.dump() << " " << a.dump();
      return a;
    };
    auto step = [&](int n) { ask({{"op", "step"}, {"frames", n}}); };
    auto offset = [&] {
      return ask({{"op", "get"},
                  {"object", strip},
                  {"component", "ScrollRect"},
                  {"field", "horizontalNormalizedPosition"}})
          .value("value", -1.0);
    };
    step(2);
    ask({{"op", "click"}, {"object", "/ConsentUI/TermsDialog/Accept"}});
    step(300);
    ask({{"op", "click"}, {"object", "/Canvas/MainMenuPanel/Menu/PlayButton"}});
    step(120);
    ask({{"op", "click"}, {"object", "/Canvas/AnimalSelectionPanel/SelectButton"}});
    step(120);
    ask({{"op", "click"}, {"object", "/Canvas/ModeSelectionPanel/Box/MissionModeButton"}});
    step(120);
    const double before = offset();
    // Three notches down (toward the later levels), then one back up.
    ask({{"op", "pointer"}, {"object", strip}, {"action", "scroll"}, {"steps", {0, -3}}});
    step(10);
    const double scrolled = offset();
    ask({{"op", "pointer"}, {"object", strip}, {"action", "scroll"}, {"steps", {0, 1}}});
    step(30);
    const double after = offset();
    EXPECT_GT(scrolled, before);
    EXPECT_LT(after, scrolled);
    EXPECT_GT(after, before);
    // The wheel elsewhere (over no scroll view) moves nothing.
    ask({{"op", "pointer"}, {"position", {40, 40}}, {"action", "scroll"}, {"steps", {0, -5}}});
    step(10);
    EXPECT_DOUBLE_EQ(offset(), after);
    ask({{"op", "quit"}});
    ASSERT_EQ(p.wait(), 0);
  }
  const RecordedRun run = RecordedRun::readFile(file);
  int wheels = 0;
  for (const auto& e : run.entries) {
    wheels += e.kind == RecordedRun::Entry::Kind::Device && e.device.kind == DeviceEvent::Kind::MouseWheel;
    // Pointer requests act as the mouse would: their device events are the record, once.
    if (e.kind == RecordedRun::Entry::Kind::Request) {
      EXPECT_EQ(e.request.find("pointer"), std::string::npos);
    }
  }
  EXPECT_EQ(wheels, 3);
  std::string err;
  EXPECT_EQ(replay(file, &err), 0) << err;

  // Without the first turn the strip ends elsewhere, and the replay says so.
  RecordedRun changed = run;
  for (auto& e : changed.entries)
    if (e.kind == RecordedRun::Entry::Kind::Device && e.device.kind == DeviceEvent::Kind::MouseWheel) {
      e.device.a = {0, 0};
      break;
    }
  writeAll(dir_ / "changed.rec", changed.write());
  EXPECT_EQ(replay(dir_ / "changed.rec", &err), 1);
  EXPECT_NE(err.find("differs from the recording"), std::string::npos) << err;
}

TEST_F(RecordReplayTest, ADamagedRecordingOrOneOfAnotherBuildIsRefused) {
  const fs::path file = dir_ / "short.rec";
  {
    test::ProwlProcess p({"--headless", "--automation", "--scene", "TestYard", "--data-dir", (dir_ / "data").string(),
                          "--record", file.string()});
    p.request({{"op", "axis"}, {"name", "Vertical"}, {"value", 1}});
    p.request({{"op", "step"}, {"frames", 30}});
    p.request({{"op", "quit"}});
    ASSERT_EQ(p.wait(), 0);
  }
  const std::string good = readAll(file);
  RecordedRun other = RecordedRun::read(good, "short.rec");
  other.build = "0.0.0-0000000000000000";
  RecordedRun elsewhere = RecordedRun::read(good, "short.rec");
  elsewhere.platform = "console";
  RecordedRun noScene = RecordedRun::read(good, "short.rec");
  noScene.scene = "NoSuchScene";
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a byte changed",
       [&] {
         std::string b = good;
         b[b.size() / 2] ^= 0x01;
         return b;
       }(),
       "damaged"},
      {"cut short", good.substr(0, good.size() - 30), "cut short"},
      {"another build", other.write(), "another build"},
      {"a digit of the final digest changed",
       [&] {
         std::string b = good;
         const std::size_t at = b.find("\"digest\":\"", b.rfind("{\"")) + 10;
         b[at] = b[at] == '0' ? '1' : '0';
         return b;
       }(),
       "damaged"},
      {"a platform the game does not have", elsewhere.write(), "\"platform\" as \"desktop\" or \"android\""},
      {"a scene the game does not have", noScene.write(), "no scene named 'NoSuchScene'"},
  };
  // The replays' scratch folders go to a temporary folder of this test's own, to see none is left.
  const fs::path scratch = dir_ / "tmp";
  fs::create_directories(scratch);
  ::setenv("TMPDIR", scratch.c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeAll(dir_ / "bad.rec", c.bytes);
    std::string err;
    EXPECT_EQ(replay(dir_ / "bad.rec", &err), 2);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    if (std::string_view(c.what) != "a scene the game does not have") {
      EXPECT_NE(err.find("bad.rec"), std::string::npos) << err;
    }
    EXPECT_TRUE(fs::is_empty(scratch)) << fs::directory_iterator(scratch)->path();
  }
  {
    SCOPED_TRACE("a folder given as the recording");
    fs::create_directories(dir_ / "folder.rec");
    std::string err;
    EXPECT_EQ(replay(dir_ / "folder.rec", &err), 2);
    EXPECT_NE(err.find("folder.rec"), std::string::npos) << err;
    EXPECT_NE(err.find("not a folder"), std::string::npos) << err;
  }
  ::unsetenv("TMPDIR");
  std::string err;
  EXPECT_EQ(replay(file, &err), 0) << err;
}

}  // namespace
}  // namespace prowl
