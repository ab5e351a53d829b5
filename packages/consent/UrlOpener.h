// Opens web and store addresses with the platform opener (xdg-open), started directly with an
// argument vector, never through a shell. Only http, https and market: (store page) addresses are
// opened. Headless, requests are only recorded, so tests and automation can read them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace prowl {

class Log;

class UrlOpener : public EngineSystem {
 public:
  struct Request {
    std::string url;
    bool launched = false;  // the opener program was started
    std::string error;      // why it was refused or failed; empty when fine
  };

  int order() const override { return systemOrder::UrlOpener; }

  // Why an address may not be opened, or nothing when it may.
  static std::optional<std::string> refusal(std::string_view url);

  void attach(Engine& engine) override;
  void endFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  // Records the request and, when launching, starts the opener. Returns the error, or nothing.
  std::optional<std::string> open(std::string_view url);

  const std::vector<Request>& requests() const { return requests_; }

  // Headless engines record only; the window launches. Tests may switch and pick the program.
  void setLaunching(bool launching) { launching_ = launching; }
  bool launching() const { return launching_; }
  void setProgram(std::string program) { program_ = std::move(program); }
  const std::string& program() const { return program_; }

 private:
  void reap();

  Log* log_ = nullptr;
  bool launching_ = false;
  std::string program_ = "xdg-open";
  std::vector<Request> requests_;
  std::vector<int> children_;  // started openers not yet reaped
};

}  // namespace prowl
