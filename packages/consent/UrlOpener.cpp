// Address opener: a strict scheme check, then posix_spawnp with a fixed argument vector.
#include "packages/consent/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"

// Turns a request for an address into a stored record and, when launching is on, a child process.
// open() resolves a named link once, passes the resulting text through refusal(), starts the
// program and stores the request. Started children wait in a list that endFrame() and shutdown()
// poll through reap(). A failure found at either stage reaches the same listeners through fail().
extern char** environ;

namespace prowl {

namespace {

constexpr std::size_t kMaxUrlLength = 2048;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::optional<std::string> UrlOpener::refusal(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxUrlLength) return "the address is longer than 2048 characters";
  // Spaces and control characters have no place in an address (they must be percent-encoded).
  for (char ch : url) {
    // Where char is signed, bytes from 0x80 up would be negative and pass as control characters
    // without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return "the address holds a space or a control character";
  }
  for (std::string_view scheme : {"https://", "http://"}) {
    if (!startsWithNoCase(url, scheme)) continue;
    std::string_view rest = url.substr(scheme.size());
    const std::size_t hostEnd = rest.find_first_of("/?#");
    if (rest.substr(0, hostEnd).empty()) return "the web address has no host";
    return std::nullopt;
  }
  if (startsWithNoCase(url, "market:")) {
    if (url.size() == std::string_view("market:").size()) return "the store address names nothing";
    return std::nullopt;
  }
  return "only http, https and market: (store) addresses are opened";
}

void UrlOpener::attach(Engine& engine) {
  log_ = &engine.log();
  launching_ = !engine.config().headless;
}

void UrlOpener::endFrame(Engine&) { reap(); }

void UrlOpener::shutdown(Engine&) { reap(); }

std::optional<std::string> UrlOpener::resolve(std::string_view url) const {
  if (!url.starts_with(kLinkPrefix)) return std::string(url);
  auto it = links_.find(url.substr(kLinkPrefix.size()));
  if (it == links_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> UrlOpener::open(std::string_view url) {
  Request r;
  const std::optional<std::string> address = resolve(url);
  // An unknown name keeps the text as asked, so the record and the listeners still show which link
  // was meant. A link that points to another "link:" address is refused below, since that is no
  // accepted scheme.
  r.url = address.value_or(std::string(url));
  if (!address) {
    r.error = "no link of that name is set";
  } else if (auto why = refusal(r.url)) {
    r.error = *why;
  } else if (launching_) {
    std::string program = program_;
    std::string arg = r.url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc == 0) {
      r.launched = true;
      children_.push_back({pid, r.url});
    } else {
      // posix_spawnp returns its error number rather than setting errno, so the text is made from
      // rc.
      r.error = "could not start " + program_ + ": " + std::strerror(rc);
    }
  }
  if (log_) {
    if (r.error.empty())
      log_->info("Opening address " + r.url);
    else
      log_->error("Not opening address " + r.url + ": " + r.error);
  }
  std::optional<std::string> result;
  if (!r.error.empty()) result = r.error;
  requests_.push_back(r);
  if (result) fail(r.url, *result);
  return result;
}

void UrlOpener::fail(const std::string& url, const std::string& why) {
  for (const FailureListener& listener : failureListeners_) listener(url, why);
}

// Openers hand the address to the browser and exit at once; collect them without blocking a frame.
// One that ends with a failure found nothing to open the address with.
void UrlOpener::reap() {
  // Failures are gathered first and reported after the erase, because a listener may call open(),
  // which can add to children_ while it is being compacted.
  std::vector<Child> failed;
  std::erase_if(children_, [&failed](const Child& child) {
    int status = 0;
    // WNOHANG makes this return 0 for a child that still runs; it stays in the list for the next
    // poll.
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failed.push_back(child);
    // ECHILD means there is no such child left to wait for, so the entry is dropped without
    // reporting a failure.
    return done == child.pid || (done < 0 && errno == ECHILD);
  });
  for (const Child& child : failed) {
    const std::string why = "no web browser could open it (" + program_ + " failed)";
    if (log_) log_->error("Not opening address " + child.url + ": " + why);
    for (Request& r : requests_)
      if (r.url == child.url && r.launched && r.error.empty()) r.error = why;
    fail(child.url, why);
  }
}

}  // namespace prowl
