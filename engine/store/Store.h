// The persistent key-value store: integer and float values by text key, read from memory and
// committed to an SQLite file in one transaction per commit.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace prowl {

class Store {
 public:
  enum class Type { Int, Float };
  struct Value {
    Type type = Type::Int;
    int intValue = 0;
    float floatValue = 0;
  };
  using ErrorHandler = std::function<void(std::string)>;

  // Memory only until open(): nothing is persisted.
  Store();
  // As open(file, onError).
  explicit Store(std::filesystem::path file, ErrorHandler onError = {});
  // Commits what is pending, then closes the file.
  ~Store();
  Store(Store&&) noexcept;
  Store& operator=(Store&&) noexcept;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Commits and closes any file already open, then loads `file`, creating it if it is missing. A
  // file that is not a store (not SQLite, the wrong tables, failing its integrity check or its
  // digest) is renamed aside with a ".damaged-<time>" suffix, and the store starts on a fresh file
  // with the values of the last checkpoint's mirror (`file` + ".mirror"). A damaged write-ahead log
  // is copied aside and what precedes the damage is kept. Problems are reported through onError
  // (here and in later commits); when the file cannot be used at all the store keeps working in
  // memory and tries the file again at later commits. Returns whether the file is in use.
  bool open(std::filesystem::path file, ErrorHandler onError = {});
  void close();
  bool isOpen() const;
  const std::filesystem::path& file() const;

  // An absent key, or one holding the other type, reads 0.
  int getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  bool hasKey(std::string_view key) const;
  // Visible at once; a key holds one type, so writing the other type replaces it.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);

  // Every entry, by key.
  std::map<std::string, Value> entries() const;

  // Writes the pending changes in one transaction. Without changes it touches nothing. On failure
  // the changes stay pending for the next commit and the error is reported once per run of
  // failures; a file that became unusable (read-only, full, gone) is reopened at a later commit,
  // at most once per retry interval. Returns whether nothing is left pending.
  bool commit();
  bool hasPendingChanges() const;

  // Commits, moves the write-ahead log into the main file and rewrites the mirror. Returns whether
  // all of it succeeded.
  bool checkpoint();
  // Commits made since the last checkpoint.
  bool hasUncheckpointedCommits() const;
  // How long a store that lost its file waits before trying it again (default one second).
  void setRetryInterval(std::chrono::milliseconds interval);

  // The mirror beside a store file.
  static std::filesystem::path mirrorFile(const std::filesystem::path& file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace prowl
