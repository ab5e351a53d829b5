// Request handlers of the automation protocol.
#include "engine/setup/Automation.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

using Json = nlohmann::json;

Automation::Automation(Engine& engine) : engine_(engine) {
  stepper_ = [this](int n) { engine_.frames(n); };
  addCoreOps();
  addModuleOps();
}

void Automation::addOp(std::string name, Handler handler) { ops_[std::move(name)] = std::move(handler); }
bool Automation::hasOp(std::string_view name) const { return ops_.find(name) != ops_.end(); }

std::string Automation::handleLine(std::string_view line) {
  Json req;
  try {
    req = Json::parse(line);
  } catch (const Json::parse_error&) {
    return Json{{"ok", false}, {"error", "not JSON: one request object per line"}}.dump();
  }
  // Answers carry text the game made (names, log lines, widget text), which may be cut inside a
  // character; a strict dump would throw and end the session.
  return handle(req).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Automation::handle(const Json& req) {
  try {
    if (!req.is_object()) throw AutomationError("a request must be a JSON object");
    auto op = req.find("op");
    if (op == req.end() || !op->is_string()) throw AutomationError("missing field: op");
    auto it = ops_.find(op->get<std::string>());
    if (it == ops_.end()) throw AutomationError("unknown op: " + op->get<std::string>());
    Json answer = it->second(req);
    if (!answer.is_object()) answer = Json::object();
    answer["ok"] = true;
    return answer;
  } catch (const AutomationError& e) {
    return Json{{"ok", false}, {"error", e.what()}};
  } catch (const DataError& e) {
    return Json{{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    return Json{{"ok", false}, {"error", std::string(e.what())}};
  }
}

const Json& Automation::field(const Json& req, const char* key) {
  auto it = req.find(key);
  if (it == req.end()) throw AutomationError(std::string("missing field: ") + key);
  return *it;
}

GameObject& Automation::object(const Json& req, const char* key) const {
  const Json& path = field(req, key);
  if (!path.is_string()) throw AutomationError(std::string(key) + " must be a path like \"/Canvas/Button\"");
  GameObject* o = engine_.world().find(path.get<std::string>());
  if (!o) throw AutomationError("unknown object: " + path.get<std::string>());
  return *o;
}

Component& Automation::component(const Json& req) const {
  GameObject& o = object(req);
  const Json& name = field(req, "component");
  if (!name.is_string()) throw AutomationError("component must be a type name");
  const TypeInfo* type = engine_.types().find(name.get<std::string>());
  if (!type) throw AutomationError("unknown component type: " + name.get<std::string>());
  Component* c = o.getComponent(*type);
  if (!c) throw AutomationError(o.path() + " has no " + type->name());
  return *c;
}

Json Automation::frameInfo() const {
  const Time& t = engine_.time();
  return Json{{"frame", t.frameCount}, {"time", t.time}, {"unscaledTime", t.unscaledTime}, {"timeScale", t.timeScale}};
}

namespace {

ReadContext worldContext(Engine& e) {
  ReadContext c;
  c.file = "request";
  c.place = "/value";
  c.types = &e.types();
  c.engine = &e;
  c.resolveObject = [&e](std::string_view path) { return e.world().find(path); };
  c.loadPrefab = [&e](std::string_view name) { return &e.scenes().loader().prefab(name); };
  return c;
}

int positiveCount(const Json& v, const char* what) {
  if (!v.is_number_integer() || v.get<long>() < 0 || v.get<long>() > 10'000'000)
    throw AutomationError(std::string(what) + " must be a whole number from 0 to 10000000");
  return v.get<int>();
}

}  // namespace

void Automation::addCoreOps() {
  addOp("step", [this](const Json& r) {
    const int n = r.contains("frames") ? positiveCount(r["frames"], "frames") : 1;
    stepper_(n);
    return frameInfo();
  });
  addOp("run", [this](const Json& r) {
    const Json& s = field(r, "seconds");
    if (!s.is_number() || s.get<double>() < 0 || s.get<double>() > 100000)
      throw AutomationError("seconds must be a number from 0 to 100000");
    const int n = static_cast<int>(std::ceil(s.get<double>() / engine_.config().fixedDeltaTime - 1e-6));
    stepper_(std::max(n, 0));
    return frameInfo();
  });
  addOp("call", [this](const Json& r) {
    Component& c = component(r);
    const Json& method = field(r, "method");
    if (!method.is_string()) throw AutomationError("method must be an operation name");
    std::vector<Json> args;
    if (auto a = r.find("args"); a != r.end()) {
      if (!a->is_array()) throw AutomationError("args must be a list");
      args.assign(a->begin(), a->end());
    }
    ReadContext ctx = worldContext(engine_);
    Json value = c.type().call(c, method.get<std::string>(), args, &ctx);
    Json out = Json::object();
    if (!value.is_null()) out["value"] = value;
    return out;
  });
  addOp("get", [this](const Json& r) {
    GameObject& o = object(r);
    const Json& name = field(r, "field");
    if (!name.is_string()) throw AutomationError("field must be a name");
    const std::string f = name.get<std::string>();
    if (!r.contains("component") || r["component"] == "GameObject") {
      if (f == "name") return Json{{"value", o.name()}};
      if (f == "tag") return Json{{"value", o.tag()}};
      if (f == "layer") return Json{{"value", o.layer()}};
      if (f == "activeSelf") return Json{{"value", o.activeSelf()}};
      if (f == "activeInHierarchy") return Json{{"value", o.activeInHierarchy()}};
      throw AutomationError("GameObject has no field " + f);
    }
    Component& c = component(r);
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && f == "enabled") return Json{{"value", b->enabled()}};
    const FieldInfo* info = c.type().findField(f);
    if (!info) throw AutomationError(c.type().name() + " has no field " + f);
    return Json{{"value", info->get(c)}};
  });
  addOp("set", [this](const Json& r) {
    GameObject& o = object(r);
    const Json& name = field(r, "field");
    const Json& value = field(r, "value");
    if (!name.is_string()) throw AutomationError("field must be a name");
    const std::string f = name.get<std::string>();
    if (!r.contains("component") || r["component"] == "GameObject") {
      if (f == "activeSelf" && value.is_boolean()) {
        o.setActive(value.get<bool>());
        return Json::object();
      }
      throw AutomationError("GameObject fields that can be set: activeSelf (true or false)");
    }
    Component& c = component(r);
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && f == "enabled") {
      if (!value.is_boolean()) throw AutomationError("enabled must be true or false");
      b->setEnabled(value.get<bool>());
      return Json::object();
    }
    const FieldInfo* info = c.type().findField(f);
    if (!info) throw AutomationError(c.type().name() + " has no field " + f);
    if (!info->set) throw AutomationError(c.type().name() + "." + f + " is read-only");
    info->set(c, value, worldContext(engine_));
    return Json::object();
  });
  addOp("object", [this](const Json& r) {
    GameObject& o = object(r);
    Json comps = Json::array(), kids = Json::array();
    for (const auto& c : o.components()) comps.push_back(c->type().name());
    for (auto* k : o.transform().children()) kids.push_back(k->gameObject().name());
    const glm::vec3 p = o.transform().position();
    const glm::quat q = o.transform().rotation();
    const glm::vec3 e = rotation::toEuler(q);
    return Json{{"name", o.name()},
                {"tag", o.tag()},
                {"layer", o.layer()},
                {"activeSelf", o.activeSelf()},
                {"activeInHierarchy", o.activeInHierarchy()},
                {"position", {p.x, p.y, p.z}},
                {"rotation", {q.x, q.y, q.z, q.w}},
                {"eulerAngles", {e.x, e.y, e.z}},
                {"components", comps},
                {"children", kids}};
  });
  addOp("find", [this](const Json& r) {
    std::vector<GameObject*> found;
    if (auto t = r.find("tag"); t != r.end() && t->is_string())
      found = engine_.world().findAllWithTag(t->get<std::string>());
    else if (auto n = r.find("name"); n != r.end() && n->is_string())
      found = engine_.world().findAllNamed(n->get<std::string>());
    else
      throw AutomationError("missing field: tag or name");
    Json paths = Json::array();
    for (auto* o : found) paths.push_back(o->path());
    return Json{{"objects", paths}};
  });
  addOp("scene", [this](const Json&) {
    return Json{{"name", engine_.scenes().activeName()}, {"buildIndex", engine_.scenes().activeBuildIndex()}};
  });
  addOp("load", [this](const Json& r) {
    const Json& s = field(r, "scene");
    std::string name;
    if (s.is_number_integer()) {
      const int i = s.get<int>();
      const auto& order = engine_.scenes().buildOrder();
      if (i < 0 || i >= static_cast<int>(order.size()))
        throw AutomationError("no scene at build index " + std::to_string(i));
      name = order[static_cast<std::size_t>(i)];
    } else if (s.is_string()) {
      name = s.get<std::string>();
    } else {
      throw AutomationError("scene must be a name or a build index");
    }
    if (!engine_.scenes().exists(name)) throw AutomationError("unknown scene: " + name);
    engine_.scenes().load(name);
    return Json::object();
  });
  addOp("log", [this](const Json& r) {
    std::size_t since = 0;
    if (auto s = r.find("since"); s != r.end()) since = static_cast<std::size_t>(positiveCount(*s, "since"));
    Json lines = Json::array();
    for (const auto& l : engine_.log().since(since))
      lines.push_back({{"level", l.level == LogLevel::Error ? "error" : "info"}, {"text", l.text}, {"frame", l.frame}});
    return Json{{"lines", lines}, {"next", engine_.log().next()}};
  });
  addOp("quit", [this](const Json&) {
    quit_ = true;
    engine_.requestQuit();
    return Json::object();
  });
  addOp("screenshot",
        [](const Json&) -> Json { throw AutomationError("screenshot needs the window (run without --headless)"); });
}

void Automation::addModuleOps() {
  auto input = [this]() -> Input& {
    auto* sys = engine_.system<InputSystem>();
    if (!sys) throw AutomationError("input is not installed");
    return sys->input();
  };
  auto text = [](const Json& r, const char* key) {
    const Json& v = field(r, key);
    if (!v.is_string()) throw AutomationError(std::string(key) + " must be a text");
    return v.get<std::string>();
  };
  auto check = [](std::optional<std::string> error) {
    if (error) throw AutomationError(*error);
    return Json::object();
  };
  addOp("key", [=](const Json& r) { return check(input().injectKey(text(r, "key"), text(r, "action"))); });
  addOp("button", [=](const Json& r) { return check(input().injectButton(text(r, "name"), text(r, "action"))); });
  addOp("axis", [=](const Json& r) {
    const Json& v = field(r, "value");
    if (!v.is_number()) throw AutomationError("value must be a number");
    return check(input().injectAxis(text(r, "name"), v.get<float>()));
  });
  auto store = [this]() -> Store& {
    auto* sys = engine_.system<StoreSystem>();
    if (!sys) throw AutomationError("the store is not installed");
    return sys->store();
  };
  addOp("prefs", [=](const Json&) {
    Json values = Json::object();
    for (const auto& [key, v] : store().entries())
      values[key] = v.type == Store::Type::Int ? Json{{"type", "int"}, {"value", v.intValue}}
                                               : Json{{"type", "float"}, {"value", v.floatValue}};
    return Json{{"values", values}};
  });
  addOp("setpref", [=](const Json& r) {
    const std::string key = text(r, "key");
    if (auto i = r.find("int"); i != r.end()) {
      if (!i->is_number_integer()) throw AutomationError("int must be a whole number");
      store().setInt(key, i->get<int>());
    } else if (auto f = r.find("float"); f != r.end()) {
      if (!f->is_number()) throw AutomationError("float must be a number");
      store().setFloat(key, f->get<float>());
    } else {
      throw AutomationError("missing field: int or float");
    }
    return Json::object();
  });
  auto ui = [this]() -> UiSystem& {
    auto* sys = engine_.system<UiSystem>();
    if (!sys) throw AutomationError("widgets are not installed");
    return *sys;
  };
  addOp("click", [=, this](const Json& r) { return check(ui().click(object(r))); });
  addOp("slider", [=, this](const Json& r) {
    const Json& v = field(r, "value");
    if (!v.is_number()) throw AutomationError("value must be a number");
    return check(ui().setSlider(object(r), v.get<float>()));
  });
  addOp("text", [this](const Json& r) {
    GameObject& o = object(r);
    auto* t = o.getComponent<Text>();
    if (!t) throw AutomationError(o.path() + " has no Text");
    return Json{{"text", t->text}};
  });
  addOp("anim", [this](const Json& r) {
    GameObject& o = object(r);
    auto* a = o.getComponent<Animator>();
    if (!a) throw AutomationError(o.path() + " has no Animator");
    return Json{{"state", a->currentStateName()}, {"params", a->parametersJson()}};
  });
  addOp("sounds", [this](const Json& r) {
    auto* audio = engine_.system<AudioSystem>();
    if (!audio) throw AutomationError("audio is not installed");
    std::size_t since = 0;
    if (auto s = r.find("since"); s != r.end()) since = static_cast<std::size_t>(positiveCount(*s, "since"));
    return audio->recorder().toJson(since);
  });
}

}  // namespace prowl
