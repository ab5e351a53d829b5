// The store under the faults a player's machine throws at it: a folder that cannot be written, a
// full disk, the data folder deleted while the game runs, something other than a file where the
// mirror or the log belongs, a damaged or forged mirror. Each scenario names what is kept.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

enum class Fault { None, ReadOnlyFolder, FullDisk, FolderDeletedDuringRun };

// Holds a fault from construction until lift(): the folder made read-only (as root, by giving up
// the right to ignore that: root writes anywhere), or a file size limit of 0, which fails every
// write past the end of a file as a full disk does.
class HeldFault {
 public:
  HeldFault(Fault fault, const fs::path& dir) : fault_(fault), dir_(dir) {
    if (fault_ == Fault::ReadOnlyFolder) {
      fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
      if (::geteuid() == 0) dropped_ = ::seteuid(65534) == 0;
    }
    if (fault_ == Fault::FullDisk) {
      oldXfsz_ = std::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &old_);
      rlimit none = old_;
      none.rlim_cur = 0;
      ::setrlimit(RLIMIT_FSIZE, &none);
    }
  }
  ~HeldFault() { lift(); }
  void lift() {
    if (fault_ == Fault::ReadOnlyFolder) {
      if (dropped_) {
        EXPECT_EQ(::seteuid(0), 0);
      }
      dropped_ = false;
      fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    if (fault_ == Fault::FullDisk) {
      ::setrlimit(RLIMIT_FSIZE, &old_);
      std::signal(SIGXFSZ, oldXfsz_);
    }
    fault_ = Fault::None;
  }

 private:
  Fault fault_;
  fs::path dir_;
  bool dropped_ = false;
  rlimit old_{};
  void (*oldXfsz_)(int) = SIG_DFL;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A mirror that passes its checksum but claims far more saves than the file, with other values.
void forgeMirror(const fs::path& mirror) {
  std::string body = "prowl-store-mirror 1\ncommits 1000000\ni 362 12:TotalEarning\ni 1 14:SelectedAnimal\n";
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char c : body) h = (h ^ c) * 0x100000001b3ull;
  char end[32];
  std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(h));
  writeBytes(mirror, body + end);
}

struct Scenario {
  const char* what;
  Fault fault;
  std::function<void(const fs::path& file)> damage;  // done to the stored files before the start
  const char* kept;                                  // what the player keeps
  // Values the run starts from; the run then earns 200 coins and sets the volume.
  int balance;
  int animal;
  const char* reported;  // a piece of the log line it gives, or null for none
};

const auto noDamage = [](const fs::path&) {};
const auto deleteMirror = [](const fs::path& f) { fs::remove(Store::mirrorFile(f)); };
const auto damageMirror = [](const fs::path& f) { writeBytes(Store::mirrorFile(f), "prowl-store-mirror 1\ncommi"); };
const auto folderAt = [](const char* suffix) {
  return [suffix](const fs::path& f) {
    fs::path p = f;
    p += suffix;
    fs::remove(p);
    fs::create_directories(p / "inside");
  };
};

const Scenario kScenarios[] = {
    {"read-only folder, mirror intact", Fault::ReadOnlyFolder, noDamage,
     "the file's values, played from and later saved with this run's changes on top", 5000, 2, "read-only"},
    {"read-only folder, no mirror", Fault::ReadOnlyFolder, deleteMirror, "the file's values", 5000, 2, "read-only"},
    {"read-only folder, damaged mirror", Fault::ReadOnlyFolder, damageMirror, "the file's values", 5000, 2,
     "read-only"},
    {"full disk, mirror intact", Fault::FullDisk, noDamage, "the file's values", 5000, 2, "disk is full"},
    {"full disk, no mirror", Fault::FullDisk, deleteMirror, "the file's values", 5000, 2, "disk is full"},
    {"full disk, damaged mirror", Fault::FullDisk, damageMirror, "the file's values", 5000, 2, "disk is full"},
    {"data folder deleted while the game runs", Fault::FolderDeletedDuringRun, noDamage,
     "every value held in memory, written to a new file in a new folder", 5000, 2, "was deleted while the game ran"},
    {"a folder in place of the mirror", Fault::None, folderAt(".mirror"),
     "the file's values; the folder is moved aside", 5000, 2, "is a folder; moved it to"},
    {"a folder in place of the log", Fault::None, folderAt("-wal"), "the file's values; the folder is moved aside",
     5000, 2, "is a folder; moved it to"},
    {"a folder in place of the log's index", Fault::None, folderAt("-shm"),
     "the file's values; the folder is moved aside", 5000, 2, "is a folder; moved it to"},
    {"damaged mirror", Fault::None, damageMirror, "the file's values; the mirror is rewritten at the next checkpoint",
     5000, 2, "mirror"},
    {"forged mirror (a good checksum, more saves than the file)", Fault::None,
     [](const fs::path& f) { forgeMirror(Store::mirrorFile(f)); },
     "the file's values: a file that passes its checks wins", 5000, 2, nullptr},
    {"damaged main file, mirror intact", Fault::None, [](const fs::path& f) { writeBytes(f, "not a database"); },
     "the mirror's values; the damaged file is moved aside", 5000, 2, "damaged"},
};

class StoreScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("prowl-store-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)) / "prowl";
    fs::remove_all(dir_.parent_path());
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override { fs::remove_all(dir_.parent_path()); }

  fs::path dir_;
  fs::path file_;
};

TEST_F(StoreScenarioTest, EachFaultKeepsTheStoredProgressAndTheRunsChanges) {
  for (const Scenario& c : kScenarios) {
    SCOPED_TRACE(std::string(c.what) + ": keeps " + c.kept);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      Store stored(file_);
      stored.setInt("TotalEarning", 5000);
      stored.setInt("SelectedAnimal", 2);
      stored.setInt("UnlockedLevel", 7);
    }
    c.damage(file_);
    const std::string mainBefore = readAll(file_);

    std::vector<std::string> errors;
    {
      HeldFault fault(c.fault, dir_);
      Store s;
      s.setRetryInterval(std::chrono::milliseconds(0));
      s.open(file_, [&errors](std::string m) { errors.push_back(std::move(m)); });
      EXPECT_EQ(s.getInt("TotalEarning"), c.balance);
      EXPECT_EQ(s.getInt("SelectedAnimal"), c.animal);
      EXPECT_EQ(s.getInt("UnlockedLevel"), 7);
      if (c.fault == Fault::FolderDeletedDuringRun) fs::remove_all(dir_);
      s.setInt("TotalEarning", s.getInt("TotalEarning") + 200);
      s.setFloat("Sound", 1.0f);
      const bool savedWhileFaulty = s.checkpoint();
      if (c.fault == Fault::ReadOnlyFolder || c.fault == Fault::FullDisk) {
        EXPECT_FALSE(savedWhileFaulty);
        fault.lift();
        // Nothing of the stored file was touched while it could not be written.
        if (c.fault == Fault::ReadOnlyFolder) {
          EXPECT_EQ(readAll(file_), mainBefore);
        }
      } else {
        EXPECT_TRUE(savedWhileFaulty);
      }
      // The run's frames go on: its changes reach the file as soon as it can be written.
      EXPECT_TRUE(s.commit());
    }
    if (c.reported) {
      bool said = false;
      for (const auto& e : errors) said = said || e.find(c.reported) != std::string::npos;
      EXPECT_TRUE(said) << "no log line says \"" << c.reported << "\"; first: " << (errors.empty() ? "" : errors[0]);
    } else {
      EXPECT_TRUE(errors.empty()) << errors[0];
    }

    // The next start: the stored values with the run's changes on top, from a file that needs
    // nothing restored, and a mirror that agrees with it.
    std::vector<std::string> later;
    Store next(file_, [&later](std::string m) { later.push_back(std::move(m)); });
    EXPECT_TRUE(next.isOpen());
    EXPECT_EQ(next.getInt("TotalEarning"), c.balance + 200);
    EXPECT_EQ(next.getInt("SelectedAnimal"), c.animal);
    EXPECT_EQ(next.getInt("UnlockedLevel"), 7);
    EXPECT_EQ(next.getFloat("Sound"), 1.0f);
    EXPECT_TRUE(later.empty()) << later[0];
    EXPECT_TRUE(fs::is_regular_file(Store::mirrorFile(file_)));
  }
}

}  // namespace
}  // namespace prowl
