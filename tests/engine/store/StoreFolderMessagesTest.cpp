// What the store says when its folder cannot take a write: the cause in plain words and what the
// game does about it. A small file system of its own stands in for a read-only folder and a full disk.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

class StoreFolderMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ =
        fs::temp_directory_path() / ("prowl-store-fs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=512k") != 0)
      GTEST_SKIP() << "mounting a small file system needs privileges this run does not have";
    mounted_ = true;
    file_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    fs::remove_all(dir_);
  }

  Store::ErrorHandler collect() {
    return [this](std::string m) { errors_.push_back(std::move(m)); };
  }

  fs::path dir_, file_;
  bool mounted_ = false;
  std::vector<std::string> errors_;
};

TEST_F(StoreFolderMessagesTest, AReadOnlyFolderIsSaidSoWithWhatTheGameDoes) {
  {
    Store s(file_);
    s.setInt("TotalEarning", 5000);
    ASSERT_TRUE(s.commit());
  }
  ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=512k"), 0);
  Store s;
  s.open(file_, collect());
  s.setInt("TotalEarning", 6000);
  s.commit();
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("the folder is not writable"), std::string::npos) << errors_[0];
  // It still reads the file: what the game does is play from it and save once it can.
  EXPECT_NE(errors_[0].find("saving what changes as soon as it can be written"), std::string::npos) << errors_[0];
}

TEST_F(StoreFolderMessagesTest, AFullDiskIsSaidSoWithWhatTheGameDoes) {
  Store s;
  ASSERT_TRUE(s.open(file_, collect()));
  s.setInt("TotalEarning", 100);
  ASSERT_TRUE(s.commit());
  {
    std::ofstream filler(dir_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) filler.flush();
  }
  // Keys long enough that a frame's writes need pages the disk no longer has.
  for (int i = 0; i < 64; ++i) s.setInt("key-" + std::to_string(i) + std::string(900, 'k'), i);
  EXPECT_FALSE(s.commit());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("the disk is full"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("kept in memory"), std::string::npos) << errors_[0];
}

}  // namespace
}  // namespace prowl
