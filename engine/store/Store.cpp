// The persistent key-value store on SQLite. The whole table lives in memory; the file only sees the
// keys written since the last commit. Each commit also stores a commit count and a digest of the
// whole table, and each checkpoint writes a checksummed mirror beside the file, so that damage to
// the file or its write-ahead log is noticed at open and the last checkpoint can be restored.
#include "engine/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace prowl {

namespace {

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
constexpr const char* kCreateMeta =
    "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY NOT NULL, value INTEGER) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kUpsertMeta =
    "INSERT INTO meta (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET value = excluded.value";
constexpr const char* kIntName = "int";
constexpr const char* kFloatName = "float";
constexpr const char* kMirrorMagic = "prowl-store-mirror 1";

// Waiting on another connection's write lock: long at open, short per frame (a failed commit is
// simply retried at the next one).
constexpr int kOpenBusyMs = 1000;
constexpr int kCommitBusyMs = 20;
// Without a caller that checkpoints, the log is still folded back now and then.
constexpr int kCommitsPerForcedCheckpoint = 1000;

enum class Outcome { Ok, Damaged, Unusable };

struct Slot {
  Store::Value value;
  bool pending = false;
  // Written by this run: what it puts on top of the file when a file it could not use comes back.
  bool changed = false;
};
using Entries = std::map<std::string, Slot, std::less<>>;

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::filesystem::path withSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += std::string(suffix);
  return out;
}

// The whole file, or nothing when there is none; `error` says why a file that is there could not
// be read.
std::optional<std::string> readFile(const std::filesystem::path& p, std::string& error) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = std::strerror(errno);
    return std::nullopt;
  }
  std::string out;
  char buf[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

// A statement used once while loading.
struct Statement {
  sqlite3_stmt* s = nullptr;
  int rc;
  Statement(sqlite3* db, const char* sql) : rc(sqlite3_prepare_v2(db, sql, -1, &s, nullptr)) {}
  ~Statement() { sqlite3_finalize(s); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT || primary == SQLITE_RANGE;
}

// What a failed call means for the player's folder, with the library's own words after it.
// The library often reports only that it could not open or write, so the folder itself is asked.
std::string plainCause(int rc, int systemErrno, const char* detail, const std::filesystem::path& file) {
  const int primary = rc & 0xff;
  const bool fileProblem = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR;
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  struct statvfs disk {};
  std::string cause;
  if (primary == SQLITE_READONLY || systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM ||
      (fileProblem && ::access(folder.c_str(), W_OK) != 0))
    cause = "the folder is not writable";
  else if (primary == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT ||
           (fileProblem && ::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0))
    cause = "the disk is full";
  return cause.empty() ? std::string(detail) : cause + ": " + detail;
}

// Another connection holds the lock: the file is fine, only busy.
bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

struct Fnv {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void add(const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  void add(std::string_view s) {
    const std::uint64_t n = s.size();
    add(&n, sizeof n);
    add(s.data(), s.size());
  }
};

std::uint32_t valueBits(const Store::Value& v) {
  if (v.type == Store::Type::Int) return static_cast<std::uint32_t>(v.intValue);
  // SQLite keeps every NaN as NULL, so they all read back as the one quiet NaN.
  if (std::isnan(v.floatValue)) return 0x7fc00000u;
  return std::bit_cast<std::uint32_t>(v.floatValue);
}

std::uint64_t digestOf(const Entries& entries) {
  Fnv f;
  for (const auto& [key, slot] : entries) {
    f.add(key);
    const char type = slot.value.type == Store::Type::Int ? 'i' : 'f';
    const std::uint32_t bits = valueBits(slot.value);
    f.add(&type, 1);
    f.add(&bits, sizeof bits);
  }
  return f.h;
}

// The values of the last checkpoint, in a small file of its own with a checksum over all of it.
struct Mirror {
  std::uint64_t commits = 0;
  Entries entries;
};

std::string encodeMirror(const Entries& entries, std::uint64_t commits) {
  std::string out = std::string(kMirrorMagic) + "\ncommits " + std::to_string(commits) + "\n";
  for (const auto& [key, slot] : entries) {
    char value[32];
    if (slot.value.type == Store::Type::Int)
      std::snprintf(value, sizeof value, "i %d", slot.value.intValue);
    else
      std::snprintf(value, sizeof value, "f %08x", valueBits(slot.value));
    out += std::string(value) + " " + std::to_string(key.size()) + ":" + key + "\n";
  }
  Fnv f;
  f.add(out.data(), out.size());
  char sum[32];
  std::snprintf(sum, sizeof sum, "end %016llx\n", static_cast<unsigned long long>(f.h));
  return out + sum;
}

std::optional<Mirror> decodeMirror(std::string_view text) {
  const std::size_t endAt = text.rfind("end ");
  if (endAt == std::string_view::npos || text.size() != endAt + 21 || text.back() != '\n') return std::nullopt;
  Fnv f;
  f.add(text.data(), endAt);
  char sum[32];
  std::snprintf(sum, sizeof sum, "end %016llx\n", static_cast<unsigned long long>(f.h));
  if (text.substr(endAt) != sum) return std::nullopt;
  const std::string body(text.substr(0, endAt));
  Mirror m;
  std::size_t at = 0;
  auto line = [&](std::string& out) {
    const std::size_t nl = body.find('\n', at);
    if (nl == std::string::npos) return false;
    out = body.substr(at, nl - at);
    at = nl + 1;
    return true;
  };
  std::string l;
  if (!line(l) || l != kMirrorMagic || !line(l)) return std::nullopt;
  unsigned long long commits = 0;
  if (std::sscanf(l.c_str(), "commits %llu", &commits) != 1) return std::nullopt;
  m.commits = commits;
  while (at < body.size()) {
    // "i <value> <length>:<key>\n"; the key may hold any byte, newlines too.
    char type = 0;
    unsigned bits = 0;
    int intValue = 0;
    std::size_t length = 0;
    int used = 0;
    const char* p = body.c_str() + at;
    if (std::sscanf(p, "i %d %zu:%n", &intValue, &length, &used) == 2 && used > 0)
      type = 'i';
    else if (std::sscanf(p, "f %x %zu:%n", &bits, &length, &used) == 2 && used > 0)
      type = 'f';
    else
      return std::nullopt;
    at += static_cast<std::size_t>(used);
    if (length > body.size() - at || at + length >= body.size() || body[at + length] != '\n') return std::nullopt;
    Store::Value v;
    if (type == 'i') {
      v.intValue = intValue;
    } else {
      v.type = Store::Type::Float;
      v.floatValue = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    }
    m.entries[body.substr(at, length)].value = v;
    at += length + 1;
  }
  return m;
}

// Checks the write-ahead log the way SQLite reads it: frames are used up to the first whose salt
// or running checksum does not match. The store checkpoints with truncation and never lets SQLite
// restart the log, so a whole frame past that point is damage (a kill leaves at most a partial
// frame or frames without a commit, which are simply unsaved).
struct WalCheck {
  bool damaged = false;
  std::string detail;
};

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void walChecksum(bool bigEndian, const unsigned char* data, std::size_t n, std::uint32_t sum[2]) {
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::uint32_t x0, x1;
    if (bigEndian) {
      x0 = be32(data + i);
      x1 = be32(data + i + 4);
    } else {
      x0 = std::uint32_t{data[i]} | (std::uint32_t{data[i + 1]} << 8) | (std::uint32_t{data[i + 2]} << 16) |
           (std::uint32_t{data[i + 3]} << 24);
      x1 = std::uint32_t{data[i + 4]} | (std::uint32_t{data[i + 5]} << 8) | (std::uint32_t{data[i + 6]} << 16) |
           (std::uint32_t{data[i + 7]} << 24);
    }
    sum[0] += x0 + sum[1];
    sum[1] += x1 + sum[0];
  }
}

WalCheck inspectWal(const std::filesystem::path& wal) {
  std::string error;
  const std::string bytes = readFile(wal, error).value_or(std::string());
  constexpr std::size_t kHeader = 32, kFrameHeader = 24;
  if (bytes.size() <= kHeader) return {};
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint32_t magic = be32(b);
  const std::uint32_t pageSize = be32(b + 8) == 1 ? 65536u : be32(b + 8);
  const bool validPageSize = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
  std::uint32_t sum[2] = {0, 0};
  const bool bigEndian = (magic & 1) != 0;
  walChecksum(bigEndian, b, 24, sum);
  if ((magic & ~1u) != 0x377f0682u || be32(b + 4) != 3007000u || !validPageSize || sum[0] != be32(b + 24) ||
      sum[1] != be32(b + 28))
    return {true, "its header is damaged, so none of its " + std::to_string(bytes.size()) + " bytes can be used"};
  const std::size_t frameSize = kFrameHeader + pageSize;
  std::size_t frames = 0, committed = 0;
  for (std::size_t at = kHeader; at + frameSize <= bytes.size(); at += frameSize, ++frames) {
    const unsigned char* f = b + at;
    std::uint32_t next[2] = {sum[0], sum[1]};
    walChecksum(bigEndian, f, 8, next);
    walChecksum(bigEndian, f + kFrameHeader, pageSize, next);
    const bool ok = be32(f) != 0 && be32(f + 8) == be32(b + 16) && be32(f + 12) == be32(b + 20) &&
                    next[0] == be32(f + 16) && next[1] == be32(f + 20);
    if (!ok) {
      const std::size_t total = (bytes.size() - kHeader) / frameSize;
      return {true, "frame " + std::to_string(frames + 1) + " of " + std::to_string(total) +
                        " is damaged; saves from there on are lost (" + std::to_string(committed) +
                        " frames before it were kept)"};
    }
    sum[0] = next[0];
    sum[1] = next[1];
    if (be32(f + 4) != 0) committed = frames + 1;
  }
  return {};
}

bool writeFileDurably(const std::filesystem::path& p, const std::string& bytes) {
  const std::filesystem::path tmp = withSuffix(p, ".tmp");
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, p, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

struct Store::Impl {
  using Clock = std::chrono::steady_clock;

  Entries entries;
  // Map nodes never move and keys are never removed, so these stay valid until the map is cleared.
  std::vector<Entries::value_type*> pending;
  std::filesystem::path file;
  ErrorHandler onError;
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* upsertMeta = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  bool failing = false;
  bool mirrorFailing = false;
  std::string problem;  // why the last load attempt did not succeed
  std::uint64_t commits = 0;
  int commitsSinceCheckpoint = 0;
  bool checkpointDue = false;
  std::chrono::milliseconds retryInterval{1000};
  Clock::time_point nextRetry{};

  ~Impl() { closeDb(); }

  void report(std::string message) const {
    if (onError) onError(std::move(message));
  }

  std::string where() const { return "preferences file " + file.string(); }

  void closeDb() {
    for (sqlite3_stmt** s : {&begin, &upsert, &upsertMeta, &commit, &rollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  Outcome fail(int rc, std::string what) {
    problem = std::move(what);
    problem += ": " + (db ? plainCause(rc, sqlite3_system_errno(db), sqlite3_errmsg(db), file)
                          : plainCause(rc, 0, sqlite3_errstr(rc), file));
    return isDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
  }

  Outcome schemaProblem(std::string what) {
    problem = std::move(what);
    return Outcome::Damaged;
  }

  bool prepare(const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  }

  // Reads the commit count and digest; false when the file has no meta table yet (older files).
  // `found` has bit 0 for the count and bit 1 for the digest: none before the first commit.
  bool readMeta(std::uint64_t& count, std::uint64_t& digest, int& found) {
    Statement select(db, "SELECT name, value FROM meta");
    if (select.rc != SQLITE_OK) return false;
    found = 0;
    while (sqlite3_step(select.s) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select.s, 0));
      const auto value = static_cast<std::uint64_t>(sqlite3_column_int64(select.s, 1));
      if (name && std::string_view(name) == "commits") count = value, found |= 1;
      if (name && std::string_view(name) == "digest") digest = value, found |= 2;
    }
    return true;
  }

  // Opens the file and reads its rows into `loaded`; `loadedCommits` is the file's commit count.
  Outcome load(Entries& loaded, std::uint64_t& loadedCommits) {
    loaded.clear();
    loadedCommits = 0;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open it");
    sqlite3_busy_timeout(db, kOpenBusyMs);
    // Only reads until the file is known to be ours, so a foreign file is moved aside unchanged.
    {
      Statement check(db, "PRAGMA quick_check");
      rc = check.rc == SQLITE_OK ? sqlite3_step(check.s) : check.rc;
      const auto* result = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0)) : nullptr;
      if (rc != SQLITE_ROW) return fail(rc, "cannot use it");
      if (!result || std::string_view(result) != "ok")
        return schemaProblem(std::string("it failed its integrity check: ") + (result ? result : "no result"));
    }

    int tables = -1;
    {
      Statement count(db, "SELECT count(*) FROM sqlite_schema");
      rc = count.rc == SQLITE_OK ? sqlite3_step(count.s) : count.rc;
      if (rc == SQLITE_ROW) tables = sqlite3_column_int(count.s, 0);
    }
    if (tables < 0) return fail(rc, "cannot read its tables");
    if (tables > 0) {
      // These need the three columns and a unique key: preparing them is the schema check.
      Statement select(db, kSelectAll);
      if (select.rc != SQLITE_OK || !prepare(kUpsert, &upsert))
        return schemaProblem(std::string("it does not hold a preferences table (") + sqlite3_errmsg(db) + ")");
    }

    // WAL: a commit is in the file (the OS cache) as soon as it returns, so a killed process loses
    // nothing it committed, and NORMAL sync avoids a disk flush on every frame that writes. The
    // store checkpoints itself, always truncating, so the log never holds stale frames.
    rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set it up");
    if (tables == 0) {
      rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return fail(rc, "cannot create its table");
      if (!prepare(kUpsert, &upsert)) return fail(sqlite3_errcode(db), "cannot prepare its statements");
    }

    if (const Outcome read = readEntries(loaded, loadedCommits, true); read != Outcome::Ok) return read;
    if (!prepare(kUpsertMeta, &upsertMeta) || !prepare("BEGIN IMMEDIATE", &begin) || !prepare("COMMIT", &commit) ||
        !prepare("ROLLBACK", &rollback)) {
      return fail(sqlite3_errcode(db), "cannot prepare its statements");
    }
    sqlite3_busy_timeout(db, kCommitBusyMs);
    return Outcome::Ok;
  }

  // Reads the rows and checks them against the file's digest. `writable` lets it add the meta
  // table that older files lack.
  Outcome readEntries(Entries& loaded, std::uint64_t& loadedCommits, bool writable) {
    int rc = SQLITE_OK;
    Statement select(db, kSelectAll);
    if (select.rc != SQLITE_OK) return fail(select.rc, "cannot read its entries");
    int skipped = 0;
    std::string firstSkipped;
    while ((rc = sqlite3_step(select.s)) == SQLITE_ROW) {
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.s, 0));
      std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select.s, 0)));
      if (readRow(select.s, key, loaded)) continue;
      if (skipped++ == 0) firstSkipped = key;
    }
    if (rc != SQLITE_DONE) {
      loaded.clear();
      return fail(rc, "cannot read its entries");
    }

    std::uint64_t digest = 0;
    int found = 0;
    if (readMeta(loadedCommits, digest, found)) {
      // Rows another program added that the store cannot read are not part of the digest; a
      // changed or missing row of ours is.
      if (found != 0 && (found != 3 || digest != digestOf(loaded))) {
        loaded.clear();
        return schemaProblem("its entries do not match their digest");
      }
    } else if (writable) {
      rc = sqlite3_exec(db, kCreateMeta, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return fail(rc, "cannot create its table");
    }
    if (skipped > 0) {
      report(where() + ": skipped " + std::to_string(skipped) + " unreadable entr" + (skipped == 1 ? "y" : "ies") +
             " (first: \"" + firstSkipped + "\")");
    }
    return Outcome::Ok;
  }

  // The file read without writing anything beside it, for a folder that cannot be written or a
  // full disk. Without its shared-memory index SQLite cannot read the log, so the last fallback
  // reads the main file alone: the store folds the log into it at every checkpoint and at exit.
  Outcome loadReadOnly(Entries& loaded, std::uint64_t& loadedCommits) {
    const std::string uri = "file:" + file.string() + "?immutable=1";
    for (const auto& [name, flags] :
         {std::pair{file.string(), SQLITE_OPEN_READONLY}, std::pair{uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}}) {
      closeDb();
      loaded.clear();
      loadedCommits = 0;
      if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) continue;
      sqlite3_busy_timeout(db, kOpenBusyMs);
      std::optional<std::string> failed;  // the integrity check's complaint
      {
        // Finalised before the connection closes, or closing it would fail and leak it.
        Statement check(db, "PRAGMA quick_check");
        const int rc = check.rc == SQLITE_OK ? sqlite3_step(check.s) : check.rc;
        if (rc != SQLITE_ROW) continue;
        const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
        if (!result || std::string_view(result) != "ok") failed = result ? result : "no result";
      }
      if (failed) {
        closeDb();
        return schemaProblem("it failed its integrity check: " + *failed);
      }
      const Outcome read = readEntries(loaded, loadedCommits, false);
      closeDb();
      if (read != Outcome::Unusable) return read;
    }
    closeDb();
    return Outcome::Unusable;
  }

  static bool readRow(sqlite3_stmt* s, const std::string& key, Entries& into) {
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const std::string_view type = typeText ? typeText : "";
    const int valueType = sqlite3_column_type(s, 2);
    Store::Value v;
    if (type == kIntName && valueType == SQLITE_INTEGER) {
      const sqlite3_int64 i = sqlite3_column_int64(s, 2);
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
      v.type = Store::Type::Int;
      v.intValue = static_cast<int>(i);
    } else if (type == kFloatName && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
      v.type = Store::Type::Float;
      v.floatValue = static_cast<float>(sqlite3_column_double(s, 2));
    } else if (type == kFloatName && valueType == SQLITE_NULL) {
      // SQLite keeps a NaN as NULL.
      v.type = Store::Type::Float;
      v.floatValue = std::numeric_limits<float>::quiet_NaN();
    } else {
      return false;
    }
    into[key].value = v;
    return true;
  }

  // Renames the damaged file (and its journals) out of the way; false if it could not be moved.
  bool moveAside(std::filesystem::path& aside) {
    const std::string base = ".damaged-" + timestamp();
    aside = withSuffix(file, base);
    for (int n = 2; std::filesystem::exists(aside) || std::filesystem::exists(withSuffix(aside, "-wal")); ++n)
      aside = withSuffix(file, base + "-" + std::to_string(n));
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
      problem = "it could not be moved aside (" + ec.message() + ")";
      return false;
    }
    // A journal left next to a fresh file would be replayed into it.
    for (const char* journal : {"-wal", "-journal"}) {
      const auto j = withSuffix(file, journal);
      if (std::filesystem::exists(j, ec)) std::filesystem::rename(j, withSuffix(aside, journal), ec);
    }
    std::filesystem::remove(withSuffix(file, "-shm"), ec);
    return true;
  }

  // Keeps a copy of a damaged log; SQLite goes on using its good part until the next checkpoint.
  std::filesystem::path copyWalAside() {
    const std::string base = ".damaged-" + timestamp();
    std::filesystem::path aside = withSuffix(file, base + "-wal");
    for (int n = 2; std::filesystem::exists(aside); ++n)
      aside = withSuffix(file, base + "-" + std::to_string(n) + "-wal");
    std::error_code ec;
    std::filesystem::copy_file(withSuffix(file, "-wal"), aside, ec);
    return ec ? std::filesystem::path() : aside;
  }

  std::optional<Mirror> readMirror() {
    std::string error;
    const auto text = readFile(Store::mirrorFile(file), error);
    if (!error.empty())
      report(where() + ": its mirror " + Store::mirrorFile(file).string() + " cannot be read (" + error +
             ") and is not used");
    if (!text) return std::nullopt;
    auto m = decodeMirror(*text);
    if (!m) report(where() + ": its mirror " + Store::mirrorFile(file).string() + " is damaged and is not used");
    return m;
  }

  // Something other than a file where the mirror, the log or its index belongs (a folder, a link
  // loop) would stop SQLite or every checkpoint: it is moved aside like a damaged file.
  void moveAsideNonFiles() {
    for (const auto& p :
         {Store::mirrorFile(file), withSuffix(file, "-wal"), withSuffix(file, "-shm"), withSuffix(file, "-journal")}) {
      std::error_code ec;
      const auto st = std::filesystem::status(p, ec);
      if (!ec && (st.type() == std::filesystem::file_type::not_found || std::filesystem::is_regular_file(st))) continue;
      if (ec && ec != std::errc::too_many_symbolic_link_levels) continue;
      const std::string what = ec ? "a loop of links" : std::filesystem::is_directory(st) ? "a folder" : "not a file";
      std::filesystem::path aside = withSuffix(p, ".damaged-" + timestamp());
      for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; ++n)
        aside = withSuffix(p, ".damaged-" + timestamp() + "-" + std::to_string(n));
      std::filesystem::rename(p, aside, ec);
      report(where() + ": " + p.string() + " is " + what +
             (ec ? " and could not be moved aside (" + ec.message() + ")" : "; moved it to " + aside.string()));
    }
  }

  // Values restored from the mirror are written again at the first commit.
  void restore(const Mirror& m) {
    for (const auto& [key, saved] : m.entries) {
      auto& e = slot(key);
      e.second.value = saved.value;
      markPending(e);
    }
    commits = std::max(commits, m.commits);
  }

  // Where the file was at its last load, to notice it deleted or replaced while the game runs.
  std::optional<std::pair<dev_t, ino_t>> identity() const {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
  }
  std::optional<std::pair<dev_t, ino_t>> loadedIdentity;

  // What stops the file from being written, in a player's words.
  std::string unusableReason() const {
    const std::string detail = " (" + problem + ")";
    if (problem.find("readonly") != std::string::npos || problem.find("read-only") != std::string::npos ||
        problem.find("permission") != std::string::npos)
      return "it cannot be written: its folder or the file is read-only" + detail;
    if (problem.find("disk I/O") != std::string::npos || problem.find("full") != std::string::npos)
      return "it cannot be written: the disk is full or failing" + detail;
    return problem;
  }

  bool open() {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    moveAsideNonFiles();
    const std::optional<Mirror> mirror = readMirror();
    const WalCheck wal = inspectWal(withSuffix(file, "-wal"));
    entries.clear();
    pending.clear();
    Entries loaded;
    std::uint64_t loadedCommits = 0;
    Outcome outcome = load(loaded, loadedCommits);
    const std::string restored =
        mirror ? "restored the " + std::to_string(mirror->entries.size()) + " values of its last checkpoint"
               : "no checkpoint to restore";
    if (outcome == Outcome::Damaged) {
      closeDb();
      const std::string why = problem;
      std::filesystem::path aside;
      if (!moveAside(aside)) {
        report(where() + " is damaged (" + why + ") and " + problem + "; " + restored +
               " and keeping preferences in memory");
        return startInMemory(mirror);
      }
      outcome = load(loaded, loadedCommits);
      if (outcome == Outcome::Ok) {
        report(where() + " is damaged (" + why + "); moved it to " + aside.string() + ", " + restored +
               (mirror ? "" : ", started with empty preferences"));
        if (mirror) restore(*mirror);
      }
    } else if (outcome == Outcome::Ok) {
      entries = std::move(loaded);
      commits = loadedCommits;
      if (wal.damaged) {
        const auto copy = copyWalAside();
        report(where() + ": its write-ahead log is damaged (" + wal.detail + ")" +
               (copy.empty() ? "" : "; kept a copy as " + copy.string()));
      }
      // A file that passes its checks wins over the mirror, whatever the mirror claims; only a
      // file that holds no save at all (deleted, or recreated empty) is refilled from it.
      if (mirror && loadedCommits == 0 && mirror->commits > 0) {
        report(where() + " holds no saves but its last checkpoint had " + std::to_string(mirror->commits) + "; " +
               restored);
        restore(*mirror);
      }
    }
    if (outcome == Outcome::Unusable) {
      closeDb();
      const std::string why = unusableReason();
      // Readable but not writable: play from what it holds, and put only this run's changes on
      // top of it once it can be written.
      Entries readable;
      std::uint64_t readableCommits = 0;
      if (loadReadOnly(readable, readableCommits) == Outcome::Ok) {
        report(where() + ": " + why + "; playing from its " + std::to_string(readable.size()) +
               " saved values, and saving what changes as soon as it can be written");
        entries = std::move(readable);
        commits = readableCommits;
        return startInMemory(std::nullopt);
      }
      problem = why;
    }
    if (outcome != Outcome::Ok) {
      closeDb();
      report(where() + ": " + problem + "; " + (mirror ? restored + ", " : "") +
             "preferences are kept in memory until it can be written");
      return startInMemory(mirror);
    }
    loadedIdentity = identity();
    // Also folds a log with a damaged tail or unsaved frames back into the file.
    checkpoint();
    return true;
  }

  bool startInMemory(const std::optional<Mirror>& mirror) {
    closeDb();
    failing = true;
    nextRetry = Clock::now() + retryInterval;
    if (mirror) restore(*mirror);
    return false;
  }

  // The file came back: what it holds fills the keys this run has not written, then everything
  // in memory is written.
  bool reattach() {
    Entries loaded;
    std::uint64_t loadedCommits = 0;
    Outcome outcome = load(loaded, loadedCommits);
    if (outcome == Outcome::Damaged) {
      closeDb();
      std::filesystem::path aside;
      const std::string why = problem;
      if (!moveAside(aside)) return false;
      report(where() + " is damaged (" + why + "); moved it to " + aside.string() +
             " and saving the preferences held in memory");
      outcome = load(loaded, loadedCommits);
    }
    if (outcome != Outcome::Ok) {
      closeDb();
      return false;
    }
    // The file's values, with what this run wrote on top; what the file lacks is written too
    // (values restored from the mirror, or all of them when the file was lost).
    for (auto& [key, saved] : loaded) {
      auto& e = slot(key);
      if (!e.second.changed) e.second.value = saved.value;
    }
    for (auto& e : entries)
      if (e.second.changed || !loaded.contains(e.first)) markPending(e);
    commits = std::max(commits, loadedCommits);
    loadedIdentity = identity();
    return true;
  }

  // The data folder deleted (or the file replaced) while the game runs: saves would go to a file
  // no one will open again, so the file is made anew with everything held in memory.
  void relinkIfLost() {
    if (!db || identity() == loadedIdentity) return;
    const bool gone = !identity();
    closeDb();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::size_t held = entries.size();
    if (reattach()) {
      report(where() +
             (gone ? " was deleted while the game ran (with its folder or alone); made it again and saving all " +
                         std::to_string(held) + " values held in memory"
                   : " was replaced while the game ran; reopened it and saving this run's changes on top of it"));
    } else {
      report(where() + " was deleted or replaced while the game ran and cannot be made again (" + problem +
             "); preferences are kept in memory until it can be written");
      failing = true;
      nextRetry = Clock::now() + retryInterval;
    }
  }

  void markPending(Entries::value_type& e) {
    // Without a file there is nothing to write later.
    if (file.empty() || e.second.pending) return;
    e.second.pending = true;
    pending.push_back(&e);
  }

  Entries::value_type& slot(std::string_view key) {
    auto it = entries.find(key);
    if (it == entries.end()) it = entries.emplace(std::string(key), Slot{}).first;
    return *it;
  }

  bool bindAndStep(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
  }

  bool writeMeta(const char* name, std::uint64_t value) {
    sqlite3_bind_text(upsertMeta, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsertMeta, 2, static_cast<sqlite3_int64>(value));
    return bindAndStep(upsertMeta);
  }

  bool commitPending() {
    if (pending.empty()) return true;
    if (!db) {
      if (file.empty() || Clock::now() < nextRetry) return false;
      nextRetry = Clock::now() + retryInterval;
      if (!reattach()) return false;
    }
    int rc = sqlite3_step(begin);
    sqlite3_reset(begin);
    bool ok = rc == SQLITE_DONE;
    for (std::size_t i = 0; ok && i < pending.size(); ++i) {
      const auto* e = pending[i];
      const Store::Value& v = e->second.value;
      sqlite3_bind_text(upsert, 1, e->first.data(), static_cast<int>(e->first.size()), SQLITE_STATIC);
      if (v.type == Store::Type::Int) {
        sqlite3_bind_text(upsert, 2, kIntName, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, v.intValue);
      } else {
        sqlite3_bind_text(upsert, 2, kFloatName, -1, SQLITE_STATIC);
        sqlite3_bind_double(upsert, 3, v.floatValue);
      }
      ok = bindAndStep(upsert);
    }
    ok = ok && writeMeta("commits", commits + 1) && writeMeta("digest", digestOf(entries));
    if (ok) {
      rc = sqlite3_step(commit);
      sqlite3_reset(commit);
      ok = rc == SQLITE_DONE;
    }
    if (!ok) {
      const int code = sqlite3_extended_errcode(db);
      const std::string message = plainCause(code, sqlite3_system_errno(db), sqlite3_errmsg(db), file);
      if (!sqlite3_get_autocommit(db)) {
        sqlite3_step(rollback);
        sqlite3_reset(rollback);
      }
      if (!failing)
        report(where() + ": could not save preferences (" + message +
               "); they are kept in memory and saved as soon as the file can be written");
      failing = true;
      // A lock held elsewhere passes; anything else (read-only, full, gone) needs the file again.
      if (!isBusy(code)) {
        closeDb();
        nextRetry = Clock::now() + retryInterval;
      }
      return false;
    }
    ++commits;
    for (auto* e : pending) e->second.pending = false;
    pending.clear();
    // The log may hold frames of the failed attempts: fold it back at once.
    checkpointDue = ++commitsSinceCheckpoint >= kCommitsPerForcedCheckpoint || failing;
    if (failing) report(where() + ": preferences are saved again");
    failing = false;
    if (checkpointDue) checkpointNow();
    return true;
  }

  bool checkpointNow() {
    if (!db) return false;
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) return false;
    if (!writeFileDurably(Store::mirrorFile(file), encodeMirror(entries, commits))) {
      if (!mirrorFailing) report(where() + ": could not write its mirror " + Store::mirrorFile(file).string());
      mirrorFailing = true;
      return false;
    }
    mirrorFailing = false;
    checkpointDue = false;
    commitsSinceCheckpoint = 0;
    return true;
  }

  bool checkpoint() {
    relinkIfLost();
    return commitPending() && checkpointNow();
  }
};

Store::Store() : impl_(std::make_unique<Impl>()) {}

Store::Store(std::filesystem::path file, ErrorHandler onError) : Store() { open(std::move(file), std::move(onError)); }

Store::~Store() {
  if (impl_) close();
}

Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&& other) noexcept {
  if (this != &other) {
    if (impl_) close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

bool Store::open(std::filesystem::path file, ErrorHandler onError) {
  close();
  impl_->file = std::move(file);
  impl_->onError = std::move(onError);
  impl_->failing = false;
  impl_->mirrorFailing = false;
  impl_->commits = 0;
  impl_->commitsSinceCheckpoint = 0;
  return impl_->open();
}

void Store::close() {
  if (impl_->db) {
    // Retried at once: this is the last chance.
    impl_->commitPending();
    if (impl_->commitsSinceCheckpoint > 0 || impl_->checkpointDue) impl_->checkpointNow();
  } else if (!impl_->pending.empty()) {
    impl_->nextRetry = {};
    if (impl_->commitPending()) impl_->checkpointNow();
  }
  impl_->closeDb();
  impl_->pending.clear();
  for (auto& e : impl_->entries) e.second.pending = false;
}

bool Store::isOpen() const { return impl_->db != nullptr; }
const std::filesystem::path& Store::file() const { return impl_->file; }

int Store::getInt(std::string_view key) const {
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && it->second.value.type == Type::Int ? it->second.value.intValue : 0;
}

float Store::getFloat(std::string_view key) const {
  const auto it = impl_->entries.find(key);
  return it != impl_->entries.end() && it->second.value.type == Type::Float ? it->second.value.floatValue : 0.0f;
}

bool Store::hasKey(std::string_view key) const { return impl_->entries.contains(key); }

void Store::setInt(std::string_view key, int value) {
  const bool existed = hasKey(key);
  auto& e = impl_->slot(key);
  Value& v = e.second.value;
  if (existed && v.type == Type::Int && v.intValue == value) return;
  v = Value{Type::Int, value, 0.0f};
  e.second.changed = true;
  impl_->markPending(e);
}

void Store::setFloat(std::string_view key, float value) {
  const bool existed = hasKey(key);
  auto& e = impl_->slot(key);
  Value& v = e.second.value;
  // Bitwise, so that -0 and NaN writes are not mistaken for no change.
  if (existed && v.type == Type::Float &&
      std::bit_cast<std::uint32_t>(v.floatValue) == std::bit_cast<std::uint32_t>(value))
    return;
  v = Value{Type::Float, 0, value};
  e.second.changed = true;
  impl_->markPending(e);
}

std::map<std::string, Store::Value> Store::entries() const {
  std::map<std::string, Value> out;
  for (const auto& [key, slot] : impl_->entries) out.emplace(key, slot.value);
  return out;
}

bool Store::commit() { return impl_->commitPending(); }
bool Store::hasPendingChanges() const { return !impl_->pending.empty(); }

bool Store::checkpoint() { return impl_->checkpoint(); }
bool Store::hasUncheckpointedCommits() const { return impl_->commitsSinceCheckpoint > 0; }
void Store::setRetryInterval(std::chrono::milliseconds interval) { impl_->retryInterval = interval; }

std::filesystem::path Store::mirrorFile(const std::filesystem::path& file) { return withSuffix(file, ".mirror"); }

}  // namespace prowl
