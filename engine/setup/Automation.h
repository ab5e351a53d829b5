// The automation protocol: one JSON request per line in, one JSON answer per line out.
// Requests name objects by path from the scene root ("/Canvas/Menu/Play"), in every loaded scene.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace prowl {

class Engine;
class GameObject;
class Component;
class TypeInfo;

// Thrown by a request handler to answer {"ok":false,"error":...}.
class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Automation {
 public:
  using Json = nlohmann::json;
  using Handler = std::function<Json(const Json& request)>;

  explicit Automation(Engine& engine);

  // Adds or replaces a request; packages and the window add theirs.
  void addOp(std::string name, Handler handler);
  bool hasOp(std::string_view name) const;

  // Runs frames for `step` and `run`; headless by default, the window sets its own.
  void setStepper(std::function<void(int frames)> stepper) { stepper_ = std::move(stepper); }

  std::string handleLine(std::string_view line);
  Json handle(const Json& request);
  // Sees every request of a known op just before it is handled (recording a run).
  void setRequestObserver(std::function<void(const Json&)> observer) { observer_ = std::move(observer); }
  // The `quit` request, or the game asking to end (its own quit button).
  bool quitRequested() const;

  // Helpers for handlers.
  GameObject& object(const Json& request, const char* key = "object") const;
  Component& component(const Json& request) const;
  const TypeInfo& type(const Json& request) const;
  static const Json& field(const Json& request, const char* key);
  static std::string text(const Json& request, const char* key);
  // A whole number of `key` from `lo` to `hi`, refused (never wrapped) outside.
  static long long whole(const Json& request, const char* key, long long lo, long long hi);
  // The `path` of a screenshot request: a .png file in a folder that exists, without NUL bytes.
  static std::filesystem::path screenshotPath(const Json& request);
  Json frameInfo() const;

 private:
  using Op = Json (Automation::*)(const Json&);
  static const std::pair<const char*, Op> kCoreOps[];

  // The core requests, one handler each (DESIGN.md's protocol table).
  Json step(const Json& r);
  Json run(const Json& r);
  Json call(const Json& r);
  Json get(const Json& r);
  Json set(const Json& r);
  Json place(const Json& r);
  Json describeObject(const Json& r);
  Json find(const Json& r);
  Json buttons(const Json& r);
  Json scene(const Json& r);
  Json load(const Json& r);
  Json log(const Json& r);
  Json quit(const Json& r);
  Json screenshot(const Json& r);
  Json key(const Json& r);
  Json button(const Json& r);
  Json axis(const Json& r);
  Json prefs(const Json& r);
  Json setpref(const Json& r);
  Json click(const Json& r);
  Json slider(const Json& r);
  Json textOf(const Json& r);
  Json anim(const Json& r);
  Json sounds(const Json& r);
  Json gamepad(const Json& r);
  Json pointer(const Json& r);
  Json focus(const Json& r);

  void runFrames(long long frames);

  Engine& engine_;
  std::map<std::string, Handler, std::less<>> ops_;
  std::function<void(const Json&)> observer_;
  std::function<void(int)> stepper_;
  bool quit_ = false;
};

}  // namespace prowl
