// The real prowl executable driven through automation as a player would: clicks on what is shown,
// a few frames at a time until the screen has changed.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ProwlProcess.h"

namespace prowl::test {

class PlayerSession {
 public:
  explicit PlayerSession(const std::vector<std::string>& args) : p_(args) {}

  nlohmann::json ask(const nlohmann::json& request) { return p_.request(request); }
  std::string scene() { return ask({{"op", "scene"}}).value("name", ""); }
  bool shown(const std::string& path) {
    return ask({{"op", "object"}, {"object", path}}).value("activeInHierarchy", false);
  }
  // Whether the click was taken (a hidden or switched-off button refuses it).
  bool click(const std::string& path) { return ask({{"op", "click"}, {"object", path}}).value("ok", false); }
  void step(int frames) { ask({{"op", "step"}, {"frames", frames}}); }
  // Steps `chunk` frames at a time until the condition holds; whether it did within `frames`.
  template <class F>
  bool stepUntil(int frames, F condition, int chunk = 5) {
    for (int i = 0; i < frames; i += chunk) {
      if (condition()) return true;
      step(chunk);
    }
    return condition();
  }
  int prefInt(const std::string& key) {
    return ask({{"op", "prefs"}})["values"].value(key, nlohmann::json{{"value", 0}})["value"];
  }
  int quit() {
    ask({{"op", "quit"}});
    return p_.wait();
  }

 private:
  ProwlProcess p_;
};

}  // namespace prowl::test
