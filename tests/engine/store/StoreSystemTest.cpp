// The store in the engine: committed at the end of each frame and at shutdown, damage in the log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreModule.h"
#include "engine/store/StoreSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Writes the frame number in its update, as game code does.
class FrameWriter : public Behaviour {
 public:
  static void describe(TypeBuilder<FrameWriter>& t) { t.name("StoreTestFrameWriter"); }
  void update() override {
    engine().require<StoreSystem>().store().setInt("frame", static_cast<int>(engine().time().frameCount));
  }
};

std::filesystem::path prefsFile(const Engine& e) { return e.dataDir() / StoreSystem::kFileName; }

// Removes the engines' data folders once they are gone.
class StoreSystemTest : public ::testing::Test {
 protected:
  EngineConfig config() {
    EngineConfig c = test::testConfig();
    c.dataDir = std::filesystem::temp_directory_path() /
                ("prowl-store-system-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(c.dataDir);
    dirs_.push_back(c.dataDir);
    return c;
  }
  void TearDown() override {
    for (const auto& d : dirs_) std::filesystem::remove_all(d);
  }

 private:
  static inline int counter_ = 0;
  std::vector<std::filesystem::path> dirs_;
};

TEST_F(StoreSystemTest, EachFrameCommitsItsWrites) {
  Engine e(config());
  installStore(e);
  Store& store = e.require<StoreSystem>().store();
  ASSERT_TRUE(store.isOpen());

  store.setFloat("Sound", 0.5f);
  EXPECT_FALSE(Store(prefsFile(e)).hasKey("Sound"));  // not before the end of the frame
  e.frame();
  EXPECT_EQ(Store(prefsFile(e)).getFloat("Sound"), 0.5f);

  e.world().createObject("Writer").addComponent<FrameWriter>();
  e.frames(3);
  EXPECT_EQ(Store(prefsFile(e)).getInt("frame"), 4);  // the write of the last update is in the file
  EXPECT_FALSE(store.hasPendingChanges());
}

TEST_F(StoreSystemTest, ShutdownCommitsAndTheNextRunReadsIt) {
  const EngineConfig c = config();
  {
    Engine e(c);
    installStore(e);
    e.frame();
    e.require<StoreSystem>().store().setInt("TotalEarning", 1400);
    e.shutdown();
    EXPECT_EQ(Store(prefsFile(e)).getInt("TotalEarning"), 1400);
  }
  Engine next(c);
  installStore(next);
  EXPECT_EQ(next.require<StoreSystem>().store().getInt("TotalEarning"), 1400);
}

TEST_F(StoreSystemTest, ADamagedFileIsReportedInTheLogAndTheGameStartsEmpty) {
  Engine e(config());
  {
    std::ofstream out(prefsFile(e), std::ios::binary);
    out << "definitely not a database, though long enough to look like a file of some kind";
  }
  installStore(e);
  const auto lines = e.log().since(0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("damaged"), std::string::npos) << lines[0].text;
  Store& store = e.require<StoreSystem>().store();
  EXPECT_TRUE(store.entries().empty());
  store.setInt("level", 1);
  e.frame();
  EXPECT_EQ(Store(prefsFile(e)).getInt("level"), 1);
}

TEST_F(StoreSystemTest, CheckpointsPutTheSavesInTheMainFile) {
  Engine e(config());
  installStore(e);
  auto& system = e.require<StoreSystem>();
  system.checkpointInterval = 0.5;
  // The main file alone, as if the log were lost: what the last checkpoint holds.
  auto mainFileAlone = [&e](const char* name) {
    const auto copy = e.dataDir() / name;
    std::filesystem::copy_file(prefsFile(e), copy);
    return Store(copy).getInt("frame");
  };
  const int atStart = system.checkpoints();
  e.world().createObject("Writer").addComponent<FrameWriter>();
  e.frames(20);  // a third of a second: not yet
  EXPECT_EQ(system.checkpoints(), atStart);
  e.frames(20);
  EXPECT_EQ(system.checkpoints(), atStart + 1);
  EXPECT_EQ(mainFileAlone("a.sqlite"), 30);  // the frame at half a second

  test::loadScene(e, R"({"objects":[]})");  // a scene load checkpoints at once
  EXPECT_EQ(system.checkpoints(), atStart + 2);
  EXPECT_EQ(mainFileAlone("b.sqlite"), 40);

  // Nothing new to save: no more checkpoints, however long the game runs.
  e.frames(60);
  const int idle = system.checkpoints();
  e.frames(120);
  EXPECT_EQ(system.checkpoints(), idle);
  e.shutdown();
  EXPECT_EQ(std::filesystem::file_size(e.dataDir() / "prefs.sqlite-wal"), 0u);
}

}  // namespace
}  // namespace prowl
