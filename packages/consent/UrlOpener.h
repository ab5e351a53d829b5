// Opens web and store addresses with the platform opener (xdg-open), started directly with an
// argument vector, never through a shell. Only http, https and market: (store page) addresses are
// opened. An address may be given by name, "link:NAME", from the table the game sets (its
// settings file). Headless, requests are only recorded, so tests and automation can read them.
// A request that cannot be opened (refused, no opener, or the opener found no browser) is reported
// to the failure listeners, so the player is told instead of seeing nothing happen.
#pragma once

#include <functional>
#include <map>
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
    std::string url;        // as opened: a named link's address
    bool launched = false;  // the opener program was started
    std::string error;      // why it was refused or failed; empty when fine
  };

  int order() const override { return systemOrder::UrlOpener; }

  // Why an address may not be opened, or nothing when it may.
  static std::optional<std::string> refusal(std::string_view url);

  void attach(Engine& engine) override;
  void endFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  static constexpr std::string_view kLinkPrefix = "link:";

  // Records the request and, when launching, starts the opener. Returns the error, or nothing.
  std::optional<std::string> open(std::string_view url);

  // The named addresses "link:NAME" stands for; a name not in the table is refused when opened.
  void setLinks(std::map<std::string, std::string, std::less<>> links) { links_ = std::move(links); }
  // The address `url` stands for: a named link's address, any other text itself.
  std::optional<std::string> resolve(std::string_view url) const;

  // Called with the address and why, for each request that could not be opened: at once when it
  // is refused or the opener cannot start, or at the end of the frame in which the opener ends
  // without having found a program for it.
  using FailureListener = std::function<void(const std::string& url, const std::string& why)>;
  void onFailure(FailureListener listener) { failureListeners_.push_back(std::move(listener)); }

  const std::vector<Request>& requests() const { return requests_; }

  // Headless engines record only; the window launches. Tests may switch and pick the program.
  void setLaunching(bool launching) { launching_ = launching; }
  bool launching() const { return launching_; }
  void setProgram(std::string program) { program_ = std::move(program); }
  const std::string& program() const { return program_; }

 private:
  struct Child {
    int pid;
    std::string url;
  };

  void reap();
  void fail(const std::string& url, const std::string& why);

  Log* log_ = nullptr;
  bool launching_ = false;
  std::string program_ = "xdg-open";
  std::vector<Request> requests_;
  std::vector<Child> children_;  // started openers not yet reaped
  std::map<std::string, std::string, std::less<>> links_;
  std::vector<FailureListener> failureListeners_;
};

}  // namespace prowl
