// One game per data folder: an exclusive lock on a file in it that names the holder's process id.
// Two games writing one store would each save their own table over the other's.
#pragma once

#include <filesystem>
#include <string>

namespace prowl {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "prowl.lock";

  // Takes the lock, or finds it held by a running game. A lock left by a process that is gone
  // is free again (the kernel drops it with the process) and simply taken over.
  explicit DataFolderLock(const std::filesystem::path& dataDir);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // False when another game holds the folder; problem() then says which.
  bool held() const { return held_; }
  const std::string& problem() const { return problem_; }
  // Set when the game goes on without a lock (a folder where no lock file can be made, which no
  // other game can write either), or took over one left behind; for the log.
  const std::string& note() const { return note_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string problem_;
  std::string note_;
};

}  // namespace prowl
