// Runs the real prowl executable with pipes.
#include "tests/support/ProwlProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

// Starts the game executable through posix_spawn with its standard streams redirected, in two
// ways. ProwlProcess keeps a child open for a conversation: requests go down one pipe as lines,
// answers come back through a buffer that splits them at newlines, and waiting closes the pipes
// and reaps the child. runProwl instead feeds no input and collects both output streams until they
// close or time runs out. Both turn a child's end into a single number through the same 128 +
// signal convention.
extern char** environ;

namespace prowl::test {

// With PROWL_BUILD_DIR unset the path is relative, so the tests must then run from the folder that
// holds build.
std::string ProwlProcess::executable() {
  const char* dir = std::getenv("PROWL_BUILD_DIR");
  return std::string(dir ? dir : "build") + "/app/prowl";
}

namespace {
int spawn(const std::vector<std::string>& args, int stdinFd, int stdoutFd, int stderrFd,
          const std::vector<int>& closeFds) {
  std::vector<std::string> full{ProwlProcess::executable()};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of full, so full must not change or go away before posix_spawn
  // returns.
  for (auto& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdinFd, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&fa, stderrFd, 2);
  // The child must not keep the parent's pipe ends: holding the write end of its own standard
  // input, it would never see end of file there.
  for (int fd : closeFds) posix_spawn_file_actions_addclose(&fa, fd);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw std::runtime_error("cannot start " + full[0]);
  return pid;
}

int waitFor(int pid, bool* signalled = nullptr) {
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // The number alone is ambiguous: death by SIGTERM gives 128 + 15 = 143, and so does a plain exit
  // with 143. The flag tells them apart.
  if (signalled) *signalled = WIFSIGNALED(status);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
}  // namespace

ProwlProcess::ProwlProcess(const std::vector<std::string>& args) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
  pid_ = spawn(args, toChild[0], fromChild[1], -1, {toChild[1], fromChild[0]});
  // The child's ends are closed here so that reading out_ reports end of file once the child is
  // gone.
  close(toChild[0]);
  close(fromChild[1]);
  in_ = toChild[1];
  out_ = fromChild[0];
  ::signal(SIGPIPE, SIG_IGN);
}

ProwlProcess::~ProwlProcess() {
  if (pid_ > 0) {
    // After a wait() pid_ is -1, so only a child not yet reaped is killed.
    kill(pid_, SIGKILL);
    wait();
  }
}

std::string ProwlProcess::requestLine(const std::string& line) {
  const std::string msg = line + "\n";
  // With SIGPIPE ignored by the constructor, writing to a child that has ended fails here instead
  // of ending the test process.
  if (write(in_, msg.data(), msg.size()) != static_cast<ssize_t>(msg.size())) return {};
  return readLine();
}

std::string ProwlProcess::readLine() {
  for (;;) {
    if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
      std::string answer = buffer_.substr(0, nl);
      // One read may bring several lines: from "a\nb\nc" this answers "a" and keeps "b\nc" for the
      // next call.
      buffer_.erase(0, nl + 1);
      return answer;
    }
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return {};
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

// The answer stays queued, so a later request() would take it for its own unless readLine()
// consumes it first.
void ProwlProcess::send(const nlohmann::json& req) {
  const std::string msg = req.dump() + "\n";
  if (write(in_, msg.data(), msg.size()) != static_cast<ssize_t>(msg.size())) throw std::runtime_error("cannot write");
}

void ProwlProcess::signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

nlohmann::json ProwlProcess::request(const nlohmann::json& req) {
  const std::string answer = requestLine(req.dump());
  if (answer.empty()) return nlohmann::json::object();
  return nlohmann::json::parse(answer);
}

int ProwlProcess::wait() {
  if (in_ >= 0) close(in_);
  in_ = -1;
  const int code = pid_ > 0 ? waitFor(pid_, &killedBySignal_) : -1;
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return code;
}

int ProwlProcess::wait(double timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Reaped: report it as wait() would.
      killedBySignal_ = WIFSIGNALED(status);
      pid_ = -1;
      // With pid_ already -1 this only closes the pipes; its -1 is dropped and the status read
      // above is answered.
      wait();
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    usleep(10000);
  }
  if (pid_ <= 0) return wait();
  kill(pid_, SIGKILL);
  wait();
  return kTimedOut;
}

int runProwl(const std::vector<std::string>& args, std::string* err, double timeoutSeconds, std::string* out) {
  int errPipe[2], outPipe[2];
  if (pipe(errPipe) != 0 || pipe(outPipe) != 0) throw std::runtime_error("pipe failed");
  const int devnull = open("/dev/null", O_RDWR);
  const int pid = spawn(args, devnull, outPipe[1], errPipe[1], {errPipe[0], outPipe[0]});
  // While the parent held these write ends, the reads below would never reach end of file.
  close(errPipe[1]);
  close(outPipe[1]);
  close(devnull);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  std::string collected[2];
  pollfd fds[2] = {{errPipe[0], POLLIN, 0}, {outPipe[0], POLLIN, 0}};
  bool timedOut = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Both pipes are polled together, since a child blocked on one full pipe would never finish
    // the other. The time left shrinks each round, so steady output cannot extend the deadline.
    if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) == 0) {
      timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        collected[i].append(chunk, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;  // poll skips negative descriptors
      }
    }
  }
  for (const auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  if (err) *err = collected[0];
  if (out) *out = collected[1];
  const int code = waitFor(pid);
  // A killed run would read as 128 + 9 = 137; kTimedOut replaces that, and the output gathered so
  // far is still handed over.
  return timedOut ? kTimedOut : code;
}

}  // namespace prowl::test
