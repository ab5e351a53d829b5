// The store under faults: a game process killed at a random frame, and the files it leaves damaged
// at random offsets. Every run must reopen without a crash, holding the values of a frame no older
// than its last checkpoint, and must say so in the log when it holds less than was committed.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/store/StoreModule.h"
#include "engine/store/StoreSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

// Enough keys, with long names, to spread the table over several pages of the file.
constexpr int kKeys = 160;
constexpr int kWritesPerFrame = 8;
constexpr int kRuns = 100;
constexpr int kParallel = 6;

std::string keyName(int j) { return "progress-of-some-long-named-thing-" + std::to_string(j); }

// Frame f writes the value f to its keys and to "frame".
std::map<std::string, int> valuesAfter(int frame) {
  std::map<std::string, int> out;
  for (int f = 1; f <= frame; ++f) {
    for (int i = 0; i < kWritesPerFrame; ++i) out[keyName((f * kWritesPerFrame + i) % kKeys)] = f;
    out["frame"] = f;
  }
  return out;
}

// The game side: one frame after another, each committing its writes, checkpointing every few
// frames, telling the parent what is committed ("c F") and checkpointed ("k F").
[[noreturn]] void playUntilKilled(const fs::path& dataDir, int out) {
  EngineConfig config = test::testConfig();
  config.dataDir = dataDir;
  Engine e(config);
  installStore(e);
  auto& system = e.require<StoreSystem>();
  system.checkpointInterval = 0.1;
  Store& store = system.store();
  for (int f = 1;; ++f) {
    for (int i = 0; i < kWritesPerFrame; ++i) store.setInt(keyName((f * kWritesPerFrame + i) % kKeys), f);
    store.setInt("frame", f);
    const int before = system.checkpoints();
    e.frame();
    std::string line = "c " + std::to_string(f) + "\n";
    if (system.checkpoints() > before) line += "k " + std::to_string(f) + "\n";
    if (::write(out, line.data(), line.size()) < 0) ::_exit(3);
  }
}

enum class Damage { None, MainFile, Log };

struct Child {
  pid_t pid = -1;
  int in = -1;
  int killAt = 0;
  int committed = 0;
  int checkpointed = 0;
  std::string buffer;
  bool killed = false;
  fs::path dir;
  int run = 0;
};

// Reads what the child said; true while it is still worth reading.
bool readLines(Child& c) {
  char buf[4096];
  const ssize_t n = ::read(c.in, buf, sizeof buf);
  if (n <= 0) return false;
  c.buffer.append(buf, static_cast<std::size_t>(n));
  std::size_t nl;
  while ((nl = c.buffer.find('\n')) != std::string::npos) {
    const std::string line = c.buffer.substr(0, nl);
    c.buffer.erase(0, nl + 1);
    const int frame = std::atoi(line.c_str() + 2);
    if (line[0] == 'c') c.committed = frame;
    if (line[0] == 'k') c.checkpointed = frame;
  }
  return true;
}

void damage(const fs::path& p, std::mt19937& rng) {
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  if (ec || size == 0) return;
  std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
  const auto at = std::uniform_int_distribution<std::uintmax_t>(0, size - 1)(rng);
  const auto length = std::min<std::uintmax_t>(std::uniform_int_distribution<int>(1, 64)(rng), size - at);
  std::string bytes(length, '\0');
  for (auto& b : bytes) b = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
  f.seekp(static_cast<std::streamoff>(at));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class StoreFaultTest : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("prowl-store-fault-" + std::to_string(::getpid()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  Child start(int run, std::mt19937& rng) {
    Child c;
    c.run = run;
    c.dir = root_ / std::to_string(run);
    c.killAt = std::uniform_int_distribution<int>(2, 90)(rng);
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    c.pid = ::fork();
    if (c.pid == 0) {
      ::close(fds[0]);
      playUntilKilled(c.dir, fds[1]);
    }
    ::close(fds[1]);
    c.in = fds[0];
    return c;
  }

  // Kills the child once it has committed its chosen frame, then reads what it said before dying.
  void finish(Child& c) {
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    while (readLines(c)) {
    }
    ::close(c.in);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << c.run << " status " << status;
  }

  void check(const Child& c, std::mt19937& rng) {
    SCOPED_TRACE("run " + std::to_string(c.run) + ", killed after frame " + std::to_string(c.committed) +
                 ", last checkpoint at frame " + std::to_string(c.checkpointed));
    const fs::path file = c.dir / StoreSystem::kFileName;
    if (GetParam() == Damage::MainFile) damage(file, rng);
    if (GetParam() == Damage::Log) damage(file.string() + "-wal", rng);
    std::vector<std::string> errors;
    Store s(file, [&errors](std::string m) { errors.push_back(std::move(m)); });
    std::map<std::string, int> held;
    for (const auto& [key, v] : s.entries()) held[key] = v.type == Store::Type::Int ? v.intValue : -1;
    // The values of one whole frame, from the last checkpoint on (the kill may land after a commit
    // that the child had no time to announce).
    std::optional<int> frame;
    for (int m = c.committed + 1; m >= c.checkpointed && !frame; --m)
      if (held == valuesAfter(m)) frame = m;
    ASSERT_TRUE(frame.has_value()) << "the store holds a mix of frames or values never written";
    if (GetParam() == Damage::None) {
      EXPECT_GE(*frame, c.committed);
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
    if (*frame < c.committed) {
      EXPECT_FALSE(errors.empty()) << "frames " << *frame + 1 << ".." << c.committed << " lost silently";
    }
  }

  fs::path root_;
};

TEST_P(StoreFaultTest, KilledAtRandomFramesKeepsWhatWasCommitted) {
  std::mt19937 rng(1234 + static_cast<unsigned>(GetParam()));
  std::vector<Child> running;
  int started = 0, done = 0;
  while (done < kRuns) {
    while (started < kRuns && static_cast<int>(running.size()) < kParallel) running.push_back(start(started++, rng));
    std::vector<pollfd> fds;
    for (const auto& c : running) fds.push_back({c.in, POLLIN, 0});
    ASSERT_GE(::poll(fds.data(), fds.size(), 10000), 1) << "no child made progress in ten seconds";
    for (std::size_t i = 0; i < running.size();) {
      Child& c = running[i];
      const bool open = !(fds[i].revents & (POLLIN | POLLHUP)) || readLines(c);
      if (!c.killed && (c.committed >= c.killAt || !open)) {
        ::kill(c.pid, SIGKILL);
        c.killed = true;
      }
      if (c.killed) {
        finish(c);
        check(c, rng);
        ++done;
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Damage, StoreFaultTest, ::testing::Values(Damage::None, Damage::MainFile, Damage::Log),
                         [](const auto& info) {
                           switch (info.param) {
                             case Damage::None:
                               return std::string("NoDamage");
                             case Damage::MainFile:
                               return std::string("MainFileDamaged");
                             case Damage::Log:
                               return std::string("LogDamaged");
                           }
                           return std::string("Unknown");
                         });

}  // namespace
}  // namespace prowl
