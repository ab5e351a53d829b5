// The data folder's lock file, taken with flock.
#include "engine/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace prowl {

namespace {

// The process id written in the lock file, or 0.
long holderOf(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  return n > 0 ? std::strtol(buf, nullptr, 10) : 0;
}

}  // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& dataDir) {
  const std::filesystem::path path = dataDir / kFileName;
  bool writable = true;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // A read-only folder: an existing lock file can still be locked through a read-only handle.
    writable = false;
    const int why = errno;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      held_ = true;
      note_ = "cannot make the lock file " + path.string() + " (" + std::strerror(why) + "); going on without one";
      return;
    }
  }
  int rc;
  while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  const long previous = holderOf(fd_);
  if (rc != 0) {
    problem_ = "the data folder " + dataDir.string() + " is in use by another game" +
               (previous > 0 ? " (process " + std::to_string(previous) + ")" : std::string()) +
               "; close that one first, or give this one a folder of its own with --data-dir";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  held_ = true;
  if (previous > 0 && previous != ::getpid() && ::kill(static_cast<pid_t>(previous), 0) != 0 && errno == ESRCH)
    note_ = "took over the lock of the data folder " + dataDir.string() + " left by process " +
            std::to_string(previous) + ", which is no longer running";
  if (writable) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
      note_ = "could not write the process id into " + path.string();
  }
}

DataFolderLock::~DataFolderLock() {
  // Closing drops the lock; the file stays, so a game starting meanwhile locks the same file.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace prowl
