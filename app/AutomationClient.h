// The autopilot's side of the automation protocol: requests built and answers read in one place.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace prowl {

class Automation;

class AutomationClient {
 public:
  using Json = nlohmann::json;

  AutomationClient(Automation& automation, std::ostream& out) : automation_(automation), out_(out) {}

  // Stops every later request from stepping; set when a person takes over the window.
  void setInterrupted(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }
  // A person took over, or the game is ending (a signal, its own quit): no frame runs any more,
  // so nothing that waits on game time may go on.
  bool interrupted() const { return quitting() || (interrupted_ && interrupted_()); }
  bool quitting() const;

  // One request; a refused one is reported on the timeline.
  Json ask(const Json& request);
  // One request whose refusal is an expected answer (an object that is gone, a panel not built).
  Json quietly(const Json& request);
  void say(const std::string& line);

  void frames(int n);
  // About this much unscaled time of play, in frames at the pace the game runs at: the fixed step
  // headless, whatever the window manages (a slow window must not make the pilot think slowly).
  void play(double seconds);
  // Steps until done() holds; false (and a line on the timeline) when maxFrames pass first.
  bool stepUntil(const std::string& what, int maxFrames, const std::function<bool()>& done);
  double gameTime();

  std::string scene();
  bool active(const std::string& path);
  std::optional<glm::vec3> position(const std::string& path);
  std::optional<glm::vec3> forward(const std::string& path);
  std::vector<std::string> find(const Json& by);
  Json field(const std::string& path, const std::string& component, const std::string& name);
  int prefInt(const std::string& key, int fallback = 0);
  // The active, interactable buttons of the screen, by path.
  std::vector<std::string> buttons();
  // Clicks the first shown button whose path ends in one of the names, in the order given.
  std::optional<std::string> press(const std::vector<std::string>& names);
  // The same, waiting up to maxFrames for one of them to be shown.
  std::optional<std::string> pressWhenShown(const std::vector<std::string>& names, int maxFrames);
  void axis(const std::string& name, float value);
  void key(const std::string& key, const std::string& action);

 private:
  Automation& automation_;
  std::ostream& out_;
  std::function<bool()> interrupted_;
  double frameTime_ = 1.0 / 60.0;  // measured over the last play()
};

}  // namespace prowl
