// Automation requests for the autopilot.
#include "AutomationClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "engine/setup/Automation.h"

namespace prowl {

// Turns the pilot's calls into JSON requests to the automation layer and unpacks the answers into
// plain values. Requests pass through quietly(), except the clock reading in gameTime(); ask()
// adds a timeline line when the answer is not ok. Frames are asked for only by step requests with
// a positive count, so whatever waits must step, as stepUntil() does one frame at a time. Once
// interrupted() holds, quietly() refuses those steps itself and the waiting loop ends.
AutomationClient::Json AutomationClient::ask(const Json& request) {
  Json answer = quietly(request);
  if (!answer.value("ok", false))
    say("(" + request.value("op", std::string("?")) + " refused: " + answer.value("error", std::string()) + ")");
  return answer;
}

AutomationClient::Json AutomationClient::quietly(const Json& request) {
  // A step of zero frames and other requests still go through after an interruption, so the clock
  // can be read and held keys released.
  if (request.value("op", std::string()) == "step" && request.value("frames", 0) > 0 && interrupted())
    return Json{{"ok", false}, {"error", "interrupted"}};
  return automation_.handle(request);
}

bool AutomationClient::quitting() const { return automation_.quitRequested(); }

void AutomationClient::say(const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[demo %7.2fs] ", gameTime());
  out_ << stamp << line << '\n' << std::flush;
}

double AutomationClient::gameTime() {
  // Straight to handle(), not ask(): a refusal reported there would call say(), which needs the
  // time and would end up here again.
  return automation_.handle(Json{{"op", "step"}, {"frames", 0}}).value("unscaledTime", 0.0);
}

void AutomationClient::frames(int n) { quietly({{"op", "step"}, {"frames", n}}); }

void AutomationClient::play(double seconds) {
  // At 1/60 s a frame, 0.1 s is 6 frames; at 0.05 s it is 2. At least one frame runs, which also
  // keeps the division by n valid.
  const int n = std::clamp(static_cast<int>(std::lround(seconds / frameTime_)), 1, 60);
  const double before = gameTime();
  const Json answer = quietly({{"op", "step"}, {"frames", n}});
  const double after = answer.value("unscaledTime", before);
  // An interrupted step carries no time, so after equals before and the old pace stays; a pace of
  // zero would break the next division.
  if (after > before) frameTime_ = (after - before) / n;
}

bool AutomationClient::stepUntil(const std::string& what, int maxFrames, const std::function<bool()>& done) {
  for (int i = 0; i < maxFrames && !interrupted(); ++i) {
    // Tested before stepping, so a condition that already holds costs no frame.
    if (done()) return true;
    frames(1);
  }
  if (!interrupted()) say("gave up waiting for " + what);
  return false;
}

std::string AutomationClient::scene() { return ask({{"op", "scene"}}).value("name", std::string()); }

bool AutomationClient::active(const std::string& path) {
  Json o = quietly({{"op", "object"}, {"object", path}});
  return o.value("ok", false) && o.value("activeInHierarchy", false);
}

std::optional<glm::vec3> AutomationClient::position(const std::string& path) {
  Json o = quietly({{"op", "object"}, {"object", path}});
  if (!o.value("ok", false)) return std::nullopt;
  const Json& p = o["position"];
  return glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
}

std::optional<glm::vec3> AutomationClient::forward(const std::string& path) {
  Json o = quietly({{"op", "object"}, {"object", path}});
  if (!o.value("ok", false)) return std::nullopt;
  const Json& q = o["rotation"];
  // glm's constructor takes w first, while the answer holds it last.
  const glm::quat r(q[3].get<float>(), q[0].get<float>(), q[1].get<float>(), q[2].get<float>());
  return r * glm::vec3(0, 0, 1);
}

std::vector<std::string> AutomationClient::find(const Json& by) {
  Json request = by;
  request["op"] = "find";
  Json answer = quietly(request);
  std::vector<std::string> paths;
  // An answer without a list gives no paths, so a refusal looks the same as no match.
  for (const auto& p : answer.value("objects", Json::array())) paths.push_back(p.get<std::string>());
  return paths;
}

AutomationClient::Json AutomationClient::field(const std::string& path, const std::string& component,
                                               const std::string& name) {
  Json answer = quietly({{"op", "get"}, {"object", path}, {"component", component}, {"field", name}});
  // Null stands for a refusal, so callers check the type before converting.
  return answer.value("ok", false) ? answer["value"] : Json();
}

int AutomationClient::prefInt(const std::string& key, int fallback) {
  Json values = quietly({{"op", "prefs"}}).value("values", Json::object());
  auto it = values.find(key);
  if (it == values.end() || !(*it)["value"].is_number()) return fallback;
  return (*it)["value"].get<int>();
}

std::vector<std::string> AutomationClient::buttons() {
  std::vector<std::string> shown;
  for (const auto& b : quietly({{"op", "buttons"}}).value("buttons", Json::array()))
    if (b.value("active", false) && b.value("interactable", false)) shown.push_back(b.value("path", std::string()));
  return shown;
}

std::optional<std::string> AutomationClient::press(const std::vector<std::string>& names) {
  const std::vector<std::string> shown = buttons();
  // Names outside, paths inside: the caller's preference beats screen order. The slash check makes
  // "HomeButton" match "/Canvas/HomeButton" but not "/Canvas/FreeHomeButton".
  for (const auto& name : names)
    for (const auto& path : shown)
      if (path.size() >= name.size() + 1 && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
          path[path.size() - name.size() - 1] == '/') {
        ask({{"op", "click"}, {"object", path}});
        return path;
      }
  return std::nullopt;
}

std::optional<std::string> AutomationClient::pressWhenShown(const std::vector<std::string>& names, int maxFrames) {
  std::optional<std::string> pressed;
  // The condition itself clicks, so a button is pressed before another frame runs. names must not
  // be empty, as front() is read here.
  stepUntil("one of the buttons " + names.front() + (names.size() > 1 ? ", ..." : ""), maxFrames, [&] {
    pressed = press(names);
    return pressed.has_value();
  });
  if (!pressed && !interrupted()) {
    std::string shown;
    for (const auto& b : buttons()) shown += (shown.empty() ? "" : ", ") + b;
    say("  the screen shows: " + (shown.empty() ? std::string("no button") : shown) + " in scene " + scene());
  }
  return pressed;
}

void AutomationClient::axis(const std::string& name, float value) {
  ask({{"op", "axis"}, {"name", name}, {"value", value}});
}

void AutomationClient::key(const std::string& k, const std::string& action) {
  ask({{"op", "key"}, {"key", k}, {"action", action}});
}

}  // namespace prowl
