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
  // Closes standard input and waits; the exit status.
  int wait();

 private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// Runs prowl to completion; its exit status (128 + signal when killed), with standard error (and
// standard output, when asked) collected. A run still going after `timeoutSeconds` is killed and
// answers kTimedOut.
inline constexpr int kTimedOut = -2;
int runProwl(const std::vector<std::string>& args, std::string* err = nullptr, double timeoutSeconds = 120,
             std::string* out = nullptr);

}  // namespace prowl::test
