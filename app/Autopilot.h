// The demo autopilot: plays through the automation requests and prints what happens.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <ostream>
#include <string>

namespace prowl {

class Automation;

class Autopilot {
 public:
  Autopilot(Automation& automation, std::ostream& out) : automation_(automation), out_(out) {}

  // Runs the whole demo; false when a step did not go as expected.
  bool run();

 private:
  using Json = nlohmann::json;
  Json ask(const Json& request);
  bool stepUntil(const std::string& what, int maxFrames, const std::function<bool()>& done);
  void say(const std::string& line);
  std::string scene();
  bool objectActive(const std::string& path);
  void hold(const std::string& axis, float value);
  void key(const std::string& key, const std::string& action);
  void frames(int n);
  void reportPlayer(const std::string& what);
  bool acceptTerms();
  bool walkInTheYard();

  Automation& automation_;
  std::ostream& out_;
  std::size_t soundsSeen_ = 0;
};

}  // namespace prowl
