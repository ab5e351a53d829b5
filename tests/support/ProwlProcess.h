// Runs the real prowl executable with pipes, for automation round trips.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace prowl::test {

class ProwlProcess {
 public:
  // Starts build/app/prowl with the given arguments (the build folder comes from PROWL_BUILD_DIR).
  explicit ProwlProcess(const std::vector<std::string>& args);
  ~ProwlProcess();

  static std::string executable();

  // One request, one answer; an empty object when the process closed its output.
  nlohmann::json request(const nlohmann::json& req);
  std::string requestLine(const std::string& line);
  // Writes a request without waiting for its answer.
  void send(const nlohmann::json& req);
  void signal(int sig);
  // The next line of standard output; empty once it is closed.
  std::string readLine();
  // Closes standard input and waits; the exit status (128 + signal when killed by one).
  int wait();
  // The same, killing a process still running after `timeoutSeconds` (answers kTimedOut).
  int wait(double timeoutSeconds);
  // Whether the last wait() found the process killed by a signal rather than exiting by itself.
  bool killedBySignal() const { return killedBySignal_; }

 private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  bool killedBySignal_ = false;
};

// Runs prowl to completion; its exit status (128 + signal when killed), with standard error (and
// standard output, when asked) collected. A run still going after `timeoutSeconds` is killed and
// answers kTimedOut.
inline constexpr int kTimedOut = -2;
int runProwl(const std::vector<std::string>& args, std::string* err = nullptr, double timeoutSeconds = 120,
             std::string* out = nullptr);

}  // namespace prowl::test
