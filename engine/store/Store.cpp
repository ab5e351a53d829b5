// The persistent key-value store on SQLite. The whole table lives in memory; the file only sees the
// keys written since the last commit, upserted through statements prepared once at open.
#include "engine/store/Store.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

namespace prowl {

namespace {

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kIntName = "int";
constexpr const char* kFloatName = "float";

// Waiting on another connection's write lock: long at open, short per frame (a failed commit is
// simply retried at the next one).
constexpr int kOpenBusyMs = 1000;
constexpr int kCommitBusyMs = 20;

enum class Outcome { Ok, Damaged, Unusable };

struct Slot {
  Store::Value value;
  bool pending = false;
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
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

struct Store::Impl {
  Entries entries;
  // Map nodes never move and keys are never removed, so these stay valid until the map is cleared.
  std::vector<Entries::value_type*> pending;
  std::filesystem::path file;
  ErrorHandler onError;
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  bool failing = false;
  std::string problem;  // why the last load attempt did not succeed

  ~Impl() { closeDb(); }

  void report(std::string message) const {
    if (onError) onError(std::move(message));
  }

  std::string where() const { return "preferences file " + file.string(); }

  void closeDb() {
    for (sqlite3_stmt** s : {&begin, &upsert, &commit, &rollback}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  Outcome fail(int rc, std::string what) {
    problem = std::move(what);
    if (db)
      problem += std::string(": ") + sqlite3_errmsg(db);
    else
      problem += std::string(": ") + sqlite3_errstr(rc);
    return isDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
  }

  Outcome schemaProblem(std::string what) {
    problem = std::move(what);
    return Outcome::Damaged;
  }

  bool prepare(const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  }

  Outcome load() {
    entries.clear();
    pending.clear();
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open it");
    sqlite3_busy_timeout(db, kOpenBusyMs);
    // Only reads until the file is known to be ours, so a foreign file is moved aside unchanged.
    {
      Statement check(db, "PRAGMA quick_check");
      rc = check.rc == SQLITE_OK ? sqlite3_step(check.s) : check.rc;
      const auto* result = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0)) : nullptr;
      if (rc != SQLITE_ROW) return fail(rc, "cannot read it");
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
    // nothing it committed, and NORMAL sync avoids a disk flush on every frame that writes.
    rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set it up");
    if (tables == 0) {
      rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return fail(rc, "cannot create its table");
      if (!prepare(kUpsert, &upsert)) return fail(sqlite3_errcode(db), "cannot prepare its statements");
    }

    Statement select(db, kSelectAll);
    if (select.rc != SQLITE_OK) return fail(select.rc, "cannot read its entries");
    int skipped = 0;
    std::string firstSkipped;
    while ((rc = sqlite3_step(select.s)) == SQLITE_ROW) {
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.s, 0));
      std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select.s, 0)));
      if (readRow(select.s, key)) continue;
      if (skipped++ == 0) firstSkipped = key;
    }
    if (rc != SQLITE_DONE) {
      entries.clear();
      return fail(rc, "cannot read its entries");
    }
    if (skipped > 0) {
      report(where() + ": skipped " + std::to_string(skipped) + " unreadable entr" + (skipped == 1 ? "y" : "ies") +
             " (first: \"" + firstSkipped + "\")");
    }

    if (!prepare("BEGIN IMMEDIATE", &begin) || !prepare("COMMIT", &commit) || !prepare("ROLLBACK", &rollback)) {
      return fail(sqlite3_errcode(db), "cannot prepare its statements");
    }
    sqlite3_busy_timeout(db, kCommitBusyMs);
    return Outcome::Ok;
  }

  bool readRow(sqlite3_stmt* s, const std::string& key) {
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
    entries[key].value = v;
    return true;
  }

  // Renames the damaged file (and its journals) out of the way; false if it could not be moved.
  bool moveAside(std::filesystem::path& aside) {
    const std::string base = ".damaged-" + timestamp();
    aside = withSuffix(file, base);
    for (int n = 2; std::filesystem::exists(aside); ++n) aside = withSuffix(file, base + "-" + std::to_string(n));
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

  bool open() {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    Outcome outcome = load();
    if (outcome == Outcome::Damaged) {
      closeDb();
      entries.clear();
      const std::string why = problem;
      std::filesystem::path aside;
      if (!moveAside(aside)) {
        report(where() + " is damaged (" + why + ") and " + problem + "; preferences will not be saved this run");
        return false;
      }
      report(where() + " is damaged (" + why + "); moved it to " + aside.string() +
             " and started with empty preferences");
      outcome = load();
    }
    if (outcome != Outcome::Ok) {
      closeDb();
      entries.clear();
      report(where() + ": " + problem + "; preferences will not be saved this run");
      return false;
    }
    return true;
  }

  void markPending(Entries::value_type& e) {
    // Without a file there is nothing to write later.
    if (!db || e.second.pending) return;
    e.second.pending = true;
    pending.push_back(&e);
  }

  Entries::value_type& slot(std::string_view key) {
    auto it = entries.find(key);
    if (it == entries.end()) it = entries.emplace(std::string(key), Slot{}).first;
    return *it;
  }

  bool commitPending() {
    if (pending.empty()) return true;
    int rc = sqlite3_step(begin);
    sqlite3_reset(begin);
    if (rc == SQLITE_DONE) {
      for (auto* e : pending) {
        const Store::Value& v = e->second.value;
        sqlite3_bind_text(upsert, 1, e->first.data(), static_cast<int>(e->first.size()), SQLITE_STATIC);
        if (v.type == Store::Type::Int) {
          sqlite3_bind_text(upsert, 2, kIntName, -1, SQLITE_STATIC);
          sqlite3_bind_int(upsert, 3, v.intValue);
        } else {
          sqlite3_bind_text(upsert, 2, kFloatName, -1, SQLITE_STATIC);
          sqlite3_bind_double(upsert, 3, v.floatValue);
        }
        rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        if (rc != SQLITE_DONE) break;
      }
      if (rc == SQLITE_DONE) {
        rc = sqlite3_step(commit);
        sqlite3_reset(commit);
      }
    }
    if (rc != SQLITE_DONE) {
      const std::string message = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) {
        sqlite3_step(rollback);
        sqlite3_reset(rollback);
      }
      if (!failing) report(where() + ": could not save preferences (" + message + "); will retry");
      failing = true;
      return false;
    }
    for (auto* e : pending) e->second.pending = false;
    pending.clear();
    failing = false;
    return true;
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
  return impl_->open();
}

void Store::close() {
  impl_->commitPending();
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
  impl_->markPending(e);
}

std::map<std::string, Store::Value> Store::entries() const {
  std::map<std::string, Value> out;
  for (const auto& [key, slot] : impl_->entries) out.emplace(key, slot.value);
  return out;
}

bool Store::commit() { return impl_->commitPending(); }
bool Store::hasPendingChanges() const { return !impl_->pending.empty(); }

}  // namespace prowl
