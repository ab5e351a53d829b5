// The automation protocol: one JSON request per line in, one JSON answer per line out.
// Requests name objects by path from the scene root ("/Canvas/Menu/Play"), in every loaded scene.
#pragma once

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
  bool quitRequested() const { return quit_; }

  // Helpers for handlers.
  GameObject& object(const Json& request, const char* key = "object") const;
  Component& component(const Json& request) const;
  static const Json& field(const Json& request, const char* key);
  Json frameInfo() const;

 private:
  void addCoreOps();
  void addModuleOps();

  Engine& engine_;
  std::map<std::string, Handler, std::less<>> ops_;
  std::function<void(int)> stepper_;
  bool quit_ = false;
};

}  // namespace prowl
