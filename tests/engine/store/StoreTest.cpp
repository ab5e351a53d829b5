// The persistent store: values across restarts and kills, damaged files, types and odd keys.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/store/Store.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Drives the store directly on a real SQLite file in a folder of the test's own. A typical test
// writes through one Store, ends it by closing it or by killing a forked child, then opens another
// Store on the same path and checks what it reads. Between the two, some tests change the files
// behind the store's back with the byte and SQL helpers. Messages from the stores gather in
// errors_, and their number matters as much as their text, since one problem should give one
// message.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running at the same time apart, and the counter keeps
    // the tests of one process apart. A folder left by an earlier process with the same id is
    // cleared first.
    dir_ = fs::temp_directory_path() / ("prowl-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.sqlite";
  }
  // Taking the whole folder also removes the log and the files put aside next to file_.
  void TearDown() override { fs::remove_all(dir_); }

  // The handler appends to the fixture's errors_, so messages add up over all the stores of a test
  // until it clears the list. It holds a pointer to the fixture, which outlives the stores local
  // to a test body.
  Store::ErrorHandler collect() {
    return [this](std::string m) { errors_.push_back(std::move(m)); };
  }

  // A damaged database may be put aside together with its log or journal; those are left out so
  // that one damage counts as one file. The folder is listed in no particular order, so callers
  // compare the count or search the contents.
  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-wal") && !name.ends_with("-journal"))
        out.push_back(e.path());
    }
    return out;
  }

  // A file that can't be opened reads as an empty string, not as an error.
  static std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Runs SQL on the file through a separate connection, as another program would.
  static void runSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // The message stays null when the SQL succeeds, and sqlite3_free accepts null.
    sqlite3_free(err);
    sqlite3_close(db);
  }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> errors_;
};

TEST_F(StoreTest, ValuesAreKeptAcrossARestart) {
  struct IntCase {
    const char* key;
    int value;
  } ints[] = {{"level", 3},
              {"zero", 0},
              {"negative", -42},
              {"max", std::numeric_limits<int>::max()},
              {"min", std::numeric_limits<int>::min()}};
  // Values that a detour through text or a loose comparison would spoil: 1/3 has no exact decimal
  // form, the smallest denormal is easily rounded to 0, and -0 equals 0 under ==.
  struct FloatCase {
    const char* key;
    float value;
  } floats[] = {{"Sound", 0.7f},
                {"third", 1.0f / 3.0f},
                {"whole", 2.0f},
                {"negZero", -0.0f},
                {"tiny", std::numeric_limits<float>::denorm_min()},
                {"huge", std::numeric_limits<float>::max()},
                {"inf", std::numeric_limits<float>::infinity()},
                {"nan", std::numeric_limits<float>::quiet_NaN()}};
  {
    Store s(file_, collect());
    ASSERT_TRUE(s.isOpen());
    for (const auto& c : ints) s.setInt(c.key, c.value);
    for (const auto& c : floats) s.setFloat(c.key, c.value);
    EXPECT_TRUE(s.commit());
    // Written after the last commit: closing the store still saves it.
    s.setInt("atExit", 11);
  }
  Store s(file_, collect());
  for (const auto& c : ints) EXPECT_EQ(s.getInt(c.key), c.value) << c.key;
  for (const auto& c : floats) {
    // Bit for bit: a float goes through the file unrounded, including -0 and NaN.
    uint32_t got, want;
    const float v = s.getFloat(c.key);
    // Copying the bits lets -0 (0x80000000) be told from 0 (0x00000000), which == can't do. NaN is
    // the exception: it has many bit patterns and never equals itself, so only its being NaN is
    // checked.
    std::memcpy(&got, &v, 4);
    std::memcpy(&want, &c.value, 4);
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(v)) << c.key;
    else
      EXPECT_EQ(got, want) << c.key;
  }
  EXPECT_EQ(s.getInt("atExit"), 11);
  const auto entries = s.entries();
  // 5 ints, 8 floats and "atExit" make 14. Keys holding 0 count too, as they were written.
  EXPECT_EQ(entries.size(), std::size(ints) + std::size(floats) + 1);
  EXPECT_EQ(entries.at("level").type, Store::Type::Int);
  EXPECT_EQ(entries.at("level").intValue, 3);
  EXPECT_EQ(entries.at("Sound").type, Store::Type::Float);
  EXPECT_FLOAT_EQ(entries.at("Sound").floatValue, 0.7f);
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(StoreTest, AbsentAndOtherTypeReadZero) {
  Store s(file_, collect());
  EXPECT_EQ(s.getInt("never"), 0);
  EXPECT_EQ(s.getFloat("never"), 0.0f);
  EXPECT_FALSE(s.hasKey("never"));

  s.setInt("k", 5);
  EXPECT_TRUE(s.hasKey("k"));
  EXPECT_EQ(s.getInt("k"), 5);
  // Reading with the wrong type gives 0; the stored 5 is not converted to 5.0.
  EXPECT_EQ(s.getFloat("k"), 0.0f);

  // Writing the other type replaces the value, in memory and in the file.
  s.setFloat("k", 2.5f);
  EXPECT_EQ(s.getInt("k"), 0);
  EXPECT_EQ(s.getFloat("k"), 2.5f);
  s.commit();
  s.setInt("k", 9);  // and back, committed in the next frame
  s.commit();
  // The first store is still open here, so this one sees only what was committed to the file, not
  // what closing would have saved.
  Store again(file_, collect());
  EXPECT_EQ(again.getInt("k"), 9);
  EXPECT_EQ(again.getFloat("k"), 0.0f);
  EXPECT_EQ(again.entries().at("k").type, Store::Type::Int);

  // Writing 0 makes a key present, which is not the same as absent.
  again.setInt("explicitZero", 0);
  EXPECT_TRUE(again.hasKey("explicitZero"));
  EXPECT_TRUE(again.hasPendingChanges());
  again.commit();
  // Rewriting the stored value is no change at all.
  again.setInt("k", 9);
  again.setInt("explicitZero", 0);
  // One key was loaded from the file and the other committed by this store, so both kinds of
  // stored value are compared before a write counts as a change.
  EXPECT_FALSE(again.hasPendingChanges());
}

TEST_F(StoreTest, KeysAreDataNotSql) {
  // The s suffix makes a std::string of all 12 characters; a plain literal would end at the NUL.
  // The empty string is a valid key as well.
  const std::string keys[] = {
      "it's",         "\"quoted\"",     "a'); DROP TABLE prefs; --", "' OR '1'='1", "%_*?[]", "",
      "ünïcödé ключ", "embedded\0nul"s, std::string(5000, 'k'),
  };
  {
    Store s(file_, collect());
    // Each key gets its own value, 100 to 108. None is 0, so a key that got lost can't pass as
    // found, and two keys taken for one would show up as a wrong value.
    for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) s.setInt(keys[i], i + 100);
    s.commit();
  }
  Store s(file_, collect());
  for (int i = 0; i < static_cast<int>(std::size(keys)); ++i) EXPECT_EQ(s.getInt(keys[i]), i + 100) << keys[i];
  EXPECT_EQ(s.entries().size(), std::size(keys));
  EXPECT_FALSE(s.hasKey("embedded"));  // the part before the NUL is a different key
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreTest, ACommittedFrameSurvivesSigkillAndTheUncommittedOneIsLost) {
  // The store lives in a child because closing it would save pending writes. SIGKILL ends the
  // process without running any destructor, so only committed frames can be in the file.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Store s(file_);
    // A hundred frames, each committing its writes.
    for (int frame = 1; frame <= 100; ++frame) {
      s.setInt("frame", frame);
      s.setFloat("progress", frame / 100.0f);
      if (!s.commit()) ::_exit(2);
    }
    // The frame in which the process dies.
    s.setInt("frame", 101);
    s.setInt("lost", 1);
    ::raise(SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Tells the planned kill from an exit with status 2, which means that a commit failed.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  Store s(file_, collect());
  EXPECT_EQ(s.getInt("frame"), 100);
  EXPECT_FLOAT_EQ(s.getFloat("progress"), 1.0f);
  EXPECT_FALSE(s.hasKey("lost"));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(StoreTest, ADamagedFileIsMovedAsideAndTheLastCheckpointRestored) {
  struct Damage {
    const char* what;
    std::function<void(const fs::path&)> make;
  } damages[] = {
      {"garbage bytes", [](const fs::path& p) { writeBytes(p, std::string(4096, '\x5a') + "not a database"); }},
      {"a short text file", [](const fs::path& p) { writeBytes(p, "hello"); }},
      {"another program's tables", [](const fs::path& p) { runSql(p, "CREATE TABLE scores (name TEXT, points INT)"); }},
      {"a prefs table of the wrong shape",
       [](const fs::path& p) { runSql(p, "CREATE TABLE prefs (name TEXT, v INT)"); }},
      {"a store whose header is overwritten",
       [](const fs::path& p) {
         {
           // The inner scope closes the store before its bytes are read, so x is in the file and
           // in the checkpoint by then.
           Store good(p);
           good.setInt("x", 1);
         }
         std::string bytes = readAll(p);
         // Overwrites the 100-byte header of the SQLite file with 0xff down to 0x9c; the pages
         // after it stay as they were.
         for (int i = 0; i < 100; ++i) bytes[i] = static_cast<char>(0xff - i);
         writeBytes(p, bytes);
       }},
  };
  int damagedSoFar = 0;
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    fs::remove(file_);
    // Without this, a checkpoint from the previous round would be restored and the store would not
    // start empty.
    fs::remove(Store::mirrorFile(file_));
    d.make(file_);
    // Only the store that wrote x left a checkpoint behind.
    const bool checkpointed = fs::exists(Store::mirrorFile(file_));
    // Must be read before the store opens, since opening moves the file away.
    const std::string original = readAll(file_);
    errors_.clear();
    {
      Store s(file_, collect());
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
      EXPECT_NE(errors_[0].find("damaged"), std::string::npos) << errors_[0];
      if (checkpointed) {
        EXPECT_EQ(s.entries().size(), 1u);
        EXPECT_EQ(s.getInt("x"), 1);
      } else {
        EXPECT_TRUE(s.entries().empty());
      }
      EXPECT_TRUE(s.isOpen());
      s.setInt("fresh", 7);
      EXPECT_TRUE(s.commit());
    }
    // The bad file is kept, byte for byte, under a new name; every damage gets its own name.
    const auto aside = asideFiles();
    // The files put aside are not removed between rounds, so the third damage expects three of
    // them. A reused name would overwrite an older one and leave the count short.
    ASSERT_EQ(aside.size(), static_cast<std::size_t>(++damagedSoFar));
    bool kept = false;
    for (const auto& a : aside) kept = kept || readAll(a) == original;
    EXPECT_TRUE(kept);
    // The next run finds a good file holding what was committed.
    errors_.clear();
    Store again(file_, collect());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(again.getInt("fresh"), 7);
  }
}

TEST_F(StoreTest, UnreadableRowsAreSkippedAndTheRestKept) {
  {
    Store s(file_);
    s.setInt("good", 4);
    s.setFloat("alsoGood", 0.5f);
  }
  // Three ways for a row to be unreadable in a sound table: text where a number belongs, a number
  // above the int maximum of 2147483647, and an unknown type name.
  runSql(file_,
         "INSERT INTO prefs VALUES ('text', 'int', 'seven');"
         "INSERT INTO prefs VALUES ('tooBig', 'int', 9999999999);"
         "INSERT INTO prefs VALUES ('oddType', 'string', 1);");
  Store s(file_, collect());
  EXPECT_EQ(s.getInt("good"), 4);
  EXPECT_EQ(s.getFloat("alsoGood"), 0.5f);
  EXPECT_FALSE(s.hasKey("text"));
  EXPECT_FALSE(s.hasKey("tooBig"));
  EXPECT_FALSE(s.hasKey("oddType"));
  // The three rows share one message that gives their number. Bad rows don't make the file a
  // damaged one, so nothing is put aside.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("skipped 3"), std::string::npos) << errors_[0];
  EXPECT_TRUE(asideFiles().empty());
  // A good write replaces the bad row.
  s.setInt("text", 7);
  EXPECT_TRUE(s.commit());
  Store again(file_);
  EXPECT_EQ(again.getInt("text"), 7);
}

TEST_F(StoreTest, ACommitBlockedByAnotherWriterIsRetriedAndAnIdleCommitTouchesNothing) {
  Store s(file_, collect());
  s.setInt("before", 1);
  ASSERT_TRUE(s.commit());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // Holds the write lock from a second connection until the ROLLBACK below, so the store's commits
  // can't get through.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  // Nothing pending: no statement runs, so the lock does not matter.
  EXPECT_TRUE(s.commit());
  EXPECT_TRUE(errors_.empty());

  s.setInt("during", 2);
  EXPECT_FALSE(s.commit());
  EXPECT_FALSE(s.commit());
  EXPECT_TRUE(s.hasPendingChanges());
  EXPECT_EQ(s.getInt("during"), 2);  // still readable while unsaved
  EXPECT_EQ(errors_.size(), 1u);     // one report for the run of failures

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // The failed commits kept "during" pending, so this one saves it without another setInt.
  EXPECT_TRUE(s.commit());
  EXPECT_FALSE(s.hasPendingChanges());

  Store again(file_);
  EXPECT_EQ(again.getInt("during"), 2);
  EXPECT_EQ(again.getInt("before"), 1);
}

TEST_F(StoreTest, AnUnusablePathKeepsTheStoreInMemoryUntilTheFileCanBeWritten) {
  fs::create_directories(file_ / "sub");  // a folder where the file should be
  Store s;
  // With no wait between attempts, the commit after the folder is gone can try the file at once.
  s.setRetryInterval(std::chrono::milliseconds(0));
  EXPECT_FALSE(s.open(file_, collect()));
  EXPECT_FALSE(s.isOpen());
  ASSERT_EQ(errors_.size(), 1u);
  // A path that can't be used is not a damaged file: the message must not say so, and the folder
  // must stay where it is.
  EXPECT_EQ(errors_[0].find("damaged"), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find("kept in memory"), std::string::npos) << errors_[0];
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_TRUE(asideFiles().empty());
  s.setInt("a", 1);
  EXPECT_EQ(s.getInt("a"), 1);
  EXPECT_FALSE(s.commit());  // not saved, and not reported as saved
  EXPECT_FALSE(s.commit());
  EXPECT_EQ(errors_.size(), 1u);  // said once

  fs::remove_all(file_);  // the place becomes usable
  s.setFloat("b", 0.25f);
  // This single commit opens the file and saves both values, "a" from the time without a file and
  // "b" from after it.
  EXPECT_TRUE(s.commit());
  EXPECT_TRUE(s.isOpen());
  EXPECT_FALSE(s.hasPendingChanges());
  Store again(file_);
  EXPECT_EQ(again.getInt("a"), 1);
  EXPECT_EQ(again.getFloat("b"), 0.25f);
}

TEST_F(StoreTest, AFullDiskHoldsWritesInMemoryAndSavesThemWhenThereIsRoomAgain) {
  // A file size limit makes every write past the current end fail, as a full disk does.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The size limit and the signal setting hold for a whole process, so a child takes them on.
  // SIGXFSZ would end it by default; when ignored, the write fails with an error instead. Each
  // exit code from 10 to 14 names the step that went wrong.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    int reports = 0;
    Store s;
    s.setRetryInterval(std::chrono::milliseconds(0));
    s.open(file_, [&reports](std::string) { ++reports; });
    s.setInt("TotalEarning", 100);
    if (!s.commit() || !s.checkpoint()) ::_exit(10);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    // Only the soft limit is lowered, which lets the process raise it again later. At 0, no
    // regular file accepts a byte at any offset.
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    s.setInt("TotalEarning", 500);
    for (int frame = 0; frame < 5; ++frame)
      if (s.commit()) ::_exit(11);
    if (s.getInt("TotalEarning") != 500) ::_exit(12);
    // Five failed commits must give one report, not five.
    if (reports != 1) ::_exit(13);
    limit.rlim_cur = unlimited;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (!s.commit()) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
  Store s(file_, collect());
  // The child left through _exit, which runs no destructor, so 500 can only come from its last
  // commit.
  EXPECT_EQ(s.getInt("TotalEarning"), 500);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(StoreTest, ADamagedLogIsReportedCopiedAsideAndTheCheckpointKept) {
  // The balance reaches the main file at a checkpoint; later saves live in the log only.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Store s(file_);
    s.setInt("TotalEarning", 300);
    // Puts 300 in the main file. The commit after it reaches only the log, and the kill keeps the
    // store from closing and folding that log in.
    if (!s.checkpoint()) ::_exit(2);
    s.setInt("TotalEarning", 500);
    s.setInt("level", 2);
    if (!s.commit()) ::_exit(3);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  const fs::path wal = file_.string() + "-wal";
  std::string bytes = readAll(wal);
  ASSERT_GT(bytes.size(), 200u);
  // The log's own header, its first 32 bytes, stays intact. The damage starts inside the header of
  // the first frame, so that frame no longer passes its checksum and the ones after it can't be
  // used either.
  for (int i = 40; i < 200; ++i) bytes[i] = 'x';
  writeBytes(wal, bytes);

  Store s(file_, collect());
  EXPECT_EQ(s.getInt("TotalEarning"), 300);
  EXPECT_FALSE(s.hasKey("level"));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("write-ahead log is damaged"), std::string::npos) << errors_[0];
  // The folder is walked directly because asideFiles() skips names ending in "-wal", and a copy of
  // the log may have one.
  bool copied = false;
  for (const auto& e : fs::directory_iterator(dir_))
    copied =
        copied || (e.path().filename().string().starts_with("prefs.sqlite.damaged-") && readAll(e.path()) == bytes);
  EXPECT_TRUE(copied);
  // The damaged tail is folded away: the next run is clean.
  errors_.clear();
  Store again(file_, collect());
  EXPECT_EQ(again.getInt("TotalEarning"), 300);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(StoreTest, ALostOrChangedMainFileIsRestoredFromTheLastCheckpoint) {
  // In the second case SQLite itself finds nothing wrong: the file is valid and the table has the
  // right shape. The store has to notice by itself that the content is not what it saved.
  struct Loss {
    const char* what;
    void (*make)(const fs::path&);
  } losses[] = {
      {"the file deleted", [](const fs::path& p) { fs::remove(p); }},
      {"a value changed behind the store's back",
       [](const fs::path& p) { runSql(p, "UPDATE prefs SET value = 7 WHERE key = 'TotalEarning'"); }},
  };
  for (const auto& l : losses) {
    SCOPED_TRACE(l.what);
    // Each round starts from an empty folder, so nothing saved in the round before can be restored
    // in this one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      Store s(file_);
      s.setInt("TotalEarning", 900);
      s.setInt("level", 4);
    }
    l.make(file_);
    errors_.clear();
    Store s(file_, collect());
    EXPECT_EQ(s.getInt("TotalEarning"), 900);
    EXPECT_EQ(s.getInt("level"), 4);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("restored the 2 values of its last checkpoint"), std::string::npos) << errors_[0];
  }
}

TEST_F(StoreTest, OpeningAnotherFileSavesTheFirst) {
  Store s(file_);
  s.setInt("first", 1);
  const fs::path second = dir_ / "other.sqlite";
  // Opening the second file saves the pending "first" to the first one, then drops it from memory,
  // so the values of the two files don't mix.
  ASSERT_TRUE(s.open(second));
  EXPECT_FALSE(s.hasKey("first"));
  s.setInt("second", 2);
  // The temporary has already loaded "first" from its file. The pending "second" must be saved
  // before the moved-in state replaces it, or it would be lost.
  s = Store(file_);  // move-assigning saves and closes the second file
  EXPECT_EQ(s.getInt("first"), 1);
  EXPECT_FALSE(s.hasKey("second"));
  EXPECT_EQ(Store(second).getInt("second"), 2);
}

}  // namespace
}  // namespace prowl
