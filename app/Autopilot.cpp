// The demo autopilot.
#include "Autopilot.h"

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/setup/Automation.h"

namespace prowl {

Autopilot::Json Autopilot::ask(const Json& request) {
  Json answer = automation_.handle(request);
  if (answer.value("ok", false) == false)
    say("(" + request.value("op", std::string("?")) + " refused: " + answer.value("error", std::string()) + ")");
  return answer;
}

void Autopilot::say(const std::string& line) {
  Json t = automation_.handle(Json{{"op", "step"}, {"frames", 0}});
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[demo %6.2fs] ", t.value("unscaledTime", 0.0));
  out_ << stamp << line << '\n' << std::flush;
}

void Autopilot::frames(int n) { ask({{"op", "step"}, {"frames", n}}); }
std::string Autopilot::scene() { return ask({{"op", "scene"}}).value("name", std::string()); }
bool Autopilot::objectActive(const std::string& path) {
  Json o = automation_.handle(Json{{"op", "object"}, {"object", path}});
  return o.value("ok", false) && o.value("activeInHierarchy", false);
}
void Autopilot::hold(const std::string& axis, float value) { ask({{"op", "axis"}, {"name", axis}, {"value", value}}); }
void Autopilot::key(const std::string& k, const std::string& action) {
  ask({{"op", "key"}, {"key", k}, {"action", action}});
}

bool Autopilot::stepUntil(const std::string& what, int maxFrames, const std::function<bool()>& done) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    frames(1);
  }
  say("gave up waiting for " + what);
  return false;
}

bool Autopilot::acceptTerms() {
  frames(1);
  if (objectActive("/ConsentUI/TermsDialog")) {
    say("first launch: the terms of service dialog is shown; accepting");
    ask({{"op", "click"}, {"object", "/ConsentUI/TermsDialog/Accept"}});
  } else {
    say("terms already accepted on an earlier launch");
  }
  if (!stepUntil("the splash", 600, [this] { return scene() == "Splash"; })) return false;
  say("scene " + scene() + " is up");
  return true;
}

void Autopilot::reportPlayer(const std::string& what) {
  Json o = automation_.handle(Json{{"op", "object"}, {"object", "/Player"}});
  Json a = automation_.handle(Json{{"op", "anim"}, {"object", "/Player"}});
  Json energy = automation_.handle(Json{{"op", "text"}, {"object", "/Canvas/EnergyText"}});
  char line[256];
  const Json p = o.value("position", Json::array({0, 0, 0}));
  std::snprintf(line, sizeof line, "%s: player at (%.2f, %.2f, %.2f), state %s, stamina %s", what.c_str(),
                p[0].get<double>(), p[1].get<double>(), p[2].get<double>(), a.value("state", std::string("?")).c_str(),
                energy.value("text", std::string("?")).c_str());
  say(line);
  Json sounds = automation_.handle(Json{{"op", "sounds"}, {"since", soundsSeen_}});
  if (sounds.value("ok", false)) {
    std::string heard;
    for (const auto& s : sounds["plays"]) heard += (heard.empty() ? "" : ", ") + s.value("clip", std::string());
    soundsSeen_ = sounds.value("next", soundsSeen_);
    if (!heard.empty()) say("  heard: " + heard);
  }
}

bool Autopilot::walkInTheYard() {
  if (!automation_.handle(Json{{"op", "load"}, {"scene", "TestYard"}}).value("ok", false)) {
    say("this build has no test yard to walk in");
    return true;
  }
  if (!stepUntil("the test yard", 10, [this] { return scene() == "TestYard"; })) return false;
  frames(30);
  reportPlayer("in the yard");
  hold("Vertical", 1);
  frames(120);
  reportPlayer("after walking 2 s");
  key("LeftShift", "down");
  frames(120);
  reportPlayer("after sprinting 2 s");
  key("LeftShift", "up");
  hold("Vertical", 0);
  frames(60);
  reportPlayer("gliding to a stop");
  key("Space", "tap");
  frames(15);
  reportPlayer("jumping");
  frames(60);
  key("H", "tap");
  frames(20);
  reportPlayer("howling");
  frames(180);
  key("F", "tap");
  frames(10);
  reportPlayer("attacking");
  frames(60);
  key("P", "tap");
  frames(10);
  reportPlayer("special attack");
  frames(60);
  return true;
}

bool Autopilot::run() {
  say("autopilot starts");
  bool ok = acceptTerms();
  if (ok) ok = walkInTheYard();
  say(ok ? "autopilot done" : "autopilot stopped early");
  return ok;
}

}  // namespace prowl
