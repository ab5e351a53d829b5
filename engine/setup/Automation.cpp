// Request handlers of the automation protocol, one per op, found through one table.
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
#include "engine/scene/DataLimits.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusPanel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

using Json = nlohmann::json;

// Answers automation requests, each a JSON object whose op names a handler. handleLine parses the
// text, then handle looks the op up in ops_, runs it and adds ok; exceptions on the way become an
// answer with ok false and a message, so the session goes on. Handlers find their objects, types
// and components through shared helpers that throw AutomationError, and reach component values
// through the TypeInfo descriptions. step and run move the game on through stepper_, while most
// other ops work on the world as it stands between frames.
const std::pair<const char*, Automation::Op> Automation::kCoreOps[] = {
    {"step", &Automation::step},
    {"run", &Automation::run},
    {"call", &Automation::call},
    {"get", &Automation::get},
    {"set", &Automation::set},
    {"place", &Automation::place},
    {"object", &Automation::describeObject},
    {"find", &Automation::find},
    {"buttons", &Automation::buttons},
    {"scene", &Automation::scene},
    {"load", &Automation::load},
    {"log", &Automation::log},
    {"quit", &Automation::quit},
    {"screenshot", &Automation::screenshot},
    {"key", &Automation::key},
    {"button", &Automation::button},
    {"axis", &Automation::axis},
    {"prefs", &Automation::prefs},
    {"setpref", &Automation::setpref},
    {"click", &Automation::click},
    {"slider", &Automation::slider},
    {"text", &Automation::textOf},
    {"anim", &Automation::anim},
    {"sounds", &Automation::sounds},
    {"gamepad", &Automation::gamepad},
    {"pointer", &Automation::pointer},
    {"focus", &Automation::focus},
};

Automation::Automation(Engine& engine) : engine_(engine) {
  // Frames stop where the game asked to end; the session ends after this answer.
  stepper_ = [this](int n) {
    // The quit test comes before each frame: with n = 100 and a game that asks to end during its
    // third frame, three frames run.
    for (int i = 0; i < n && !engine_.quitRequested(); ++i) engine_.frame();
  };
  // op = op makes a plain variable of the structured binding, which C++17 does not let a lambda
  // capture directly. The handlers also hold this, so the Automation object must stay at its
  // address while they are in use.
  for (const auto& [name, op] : kCoreOps) addOp(name, [this, op = op](const Json& r) { return (this->*op)(r); });
}

// Either side can end the session: a quit request handled here or the game itself.
bool Automation::quitRequested() const { return quit_ || engine_.quitRequested(); }

// Adding a name that is already there replaces its handler, so a core op can be taken over, for
// example screenshot, which here just refuses.
void Automation::addOp(std::string name, Handler handler) { ops_[std::move(name)] = std::move(handler); }
bool Automation::hasOp(std::string_view name) const { return ops_.find(name) != ops_.end(); }

std::string Automation::handleLine(std::string_view line) {
  Json req;
  try {
    // The data reader's limits hold for requests too: nesting depth and numbers a double can hold.
    req = JsonReader::parse(line, "request");
  } catch (const DataError& e) {
    return Json{{"ok", false}, {"error", std::string("not a request: ") + e.what()}}.dump();
  }
  // Answers carry text the game made (names, log lines, widget text), which may be cut inside a
  // character; a strict dump would throw and end the session.
  return handle(req).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Handlers may throw at any depth, since std::exception and its descendants are turned into an
// answer here. What a handler changed before it threw stays changed.
Json Automation::handle(const Json& req) {
  try {
    if (!req.is_object()) throw AutomationError("a request must be a JSON object");
    auto op = req.find("op");
    if (op == req.end() || !op->is_string()) throw AutomationError("missing field: op");
    auto it = ops_.find(op->get<std::string>());
    if (it == ops_.end()) throw AutomationError("unknown op: " + op->get<std::string>());
    // Called once the op is known and before it runs, so the observer also sees requests that then
    // fail, but not those with an unknown op.
    if (observer_) observer_(req);
    Json answer = it->second(req);
    // ok is set by key, which needs an object; an answer of another kind is dropped for an empty
    // one.
    if (!answer.is_object()) answer = Json::object();
    answer["ok"] = true;
    return answer;
  } catch (const std::exception& e) {
    return Json{{"ok", false}, {"error", std::string(e.what())}};
  }
}

// ---------------------------------------------------------------- helpers

const Json& Automation::field(const Json& req, const char* key) {
  // The returned reference points into req and is valid only as long as req is.
  auto it = req.find(key);
  if (it == req.end()) throw AutomationError(std::string("missing field: ") + key);
  return *it;
}

std::string Automation::text(const Json& req, const char* key) {
  const Json& v = field(req, key);
  if (!v.is_string()) throw AutomationError(std::string(key) + " must be a text");
  return v.get<std::string>();
}

long long Automation::whole(const Json& req, const char* key, long long lo, long long hi) {
  const Json& v = field(req, key);
  // A text, a fraction and even 5.0, which is parsed as a floating-point number, match neither
  // branch below and are refused.
  bool fits = false;
  // This test must come first: the parser stores whole numbers that are not negative as unsigned,
  // and is_number_integer is true of those too. Compared as unsigned, 18446744073709551615 is
  // above hi; read as signed it would turn into -1.
  if (v.is_number_unsigned())
    fits = v.get<unsigned long long>() <= static_cast<unsigned long long>(std::max(hi, 0LL)) &&
           static_cast<long long>(v.get<unsigned long long>()) >= lo;
  else if (v.is_number_integer())
    fits = v.get<long long>() >= lo && v.get<long long>() <= hi;
  if (!fits)
    throw AutomationError(std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " +
                          std::to_string(hi));
  return v.get<long long>();
}

// Tests the path without creating or opening the file. An existing .png file is accepted.
std::filesystem::path Automation::screenshotPath(const Json& req) {
  const std::string p = text(req, "path");
  if (p.find('\0') != std::string::npos) throw AutomationError("path must not contain NUL bytes");
  const std::filesystem::path path(p);
  // The extension must be exactly .png, so shot.PNG is refused. A bare ".png" counts as a stem
  // without an extension and is refused as well.
  if (path.extension() != ".png" || path.stem().empty()) throw AutomationError("path must name a .png file");
  // A plain file name such as shot.png has an empty parent path, which is_directory would reject,
  // so it is taken to lie in the current folder.
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::error_code ec;
  // The overload with an error code returns false on a failure instead of throwing, so a folder
  // that cannot be examined gets the message below.
  if (!std::filesystem::is_directory(folder, ec))
    throw AutomationError("path must be in an existing folder (" + folder.string() + " is not one)");
  if (std::filesystem::is_directory(path, ec)) throw AutomationError("path names a folder");
  return path;
}

GameObject& Automation::object(const Json& req, const char* key) const {
  const Json& path = field(req, key);
  if (!path.is_string()) throw AutomationError(std::string(key) + " must be a path like \"/Canvas/Button\"");
  GameObject* o = engine_.world().find(path.get<std::string>());
  if (!o) throw AutomationError("unknown object: " + path.get<std::string>());
  return *o;
}

const TypeInfo& Automation::type(const Json& req) const {
  const Json& name = field(req, "component");
  if (!name.is_string()) throw AutomationError("component must be a type name");
  const TypeInfo* type = engine_.types().find(name.get<std::string>());
  if (!type) throw AutomationError("unknown component type: " + name.get<std::string>());
  return *type;
}

// The object is resolved before the type, so a request that is wrong in both reports the object.
Component& Automation::component(const Json& req) const {
  GameObject& o = object(req);
  const TypeInfo& t = type(req);
  Component* c = o.getComponent(t);
  if (!c) throw AutomationError(o.path() + " has no " + t.name());
  return *c;
}

Json Automation::frameInfo() const {
  const Time& t = engine_.time();
  return Json{{"frame", t.frameCount}, {"time", t.time}, {"unscaledTime", t.unscaledTime}, {"timeScale", t.timeScale}};
}

namespace {

// Lets values in a request refer to the running game: paths resolve to objects of the world, and
// prefab names to templates of the scene loader. The lambdas hold a reference to the engine, so
// the context must not outlive it. The place suits set; call replaces it.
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

std::size_t since(const Json& r) {
  // Shared by log and sounds; without a since field they start from 0.
  return r.contains("since") ? static_cast<std::size_t>(Automation::whole(r, "since", 0, 1LL << 53)) : 0;
}

Input& input(Engine& e) {
  auto* sys = e.system<InputSystem>();
  // An engine can run without this system, so its absence is answered with a message. store and ui
  // below do the same for theirs.
  if (!sys) throw AutomationError("input is not installed");
  return sys->input();
}

Store& store(Engine& e) {
  auto* sys = e.system<StoreSystem>();
  if (!sys) throw AutomationError("the store is not installed");
  return sys->store();
}

UiSystem& ui(Engine& e) {
  auto* sys = e.system<UiSystem>();
  if (!sys) throw AutomationError("widgets are not installed");
  return *sys;
}

// Joins two ways of reporting errors: input and widget calls return an optional text, which is
// thrown here so that handle can answer it. No text means success, and the empty object gets its
// ok in handle.
Json refused(std::optional<std::string> error) {
  if (error) throw AutomationError(*error);
  return Json::object();
}

float number(const Json& r, const char* key) {
  const Json& v = Automation::field(r, key);
  // The bound lies just under the largest float, about 3.4028e38, so the conversion below cannot
  // overflow; 1e39 is refused.
  if (!v.is_number() || std::fabs(v.get<double>()) > 3.4e38)
    throw AutomationError(std::string(key) + " must be a number");
  return v.get<float>();
}

// Two finite numbers [x, y].
glm::vec2 point(const Json& r, const char* key, const char* expected) {
  const Json& p = Automation::field(r, key);
  if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) throw AutomationError(expected);
  const glm::vec2 v{p[0].get<float>(), p[1].get<float>()};
  // Tested after the conversion, because 1e39 is finite as a double but becomes infinite as a
  // float.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) throw AutomationError(std::string(key) + " must be finite");
  return v;
}

// A request without `object` but with `component` addresses a value of the type itself.
bool addressesStatic(const Json& r) { return !r.contains("object") && r.contains("component"); }

// Leaving component out and naming "GameObject" both mean the object itself. get and set ask
// addressesStatic first, so "GameObject" without an object is looked up as a component type
// instead.
bool addressesObject(const Json& r) { return !r.contains("component") || r["component"] == "GameObject"; }

Json soundPlays(const AudioRecorder& recorder, std::size_t from) {
  Json plays = Json::array();
  for (const auto& p : recorder.since(from))
    plays.push_back({{"clip", p.clip},
                     {"source", p.source},
                     {"volume", p.volume},
                     {"listenerVolume", p.listenerVolume},
                     {"loop", p.loop},
                     {"oneShot", p.oneShot},
                     {"frame", p.frame},
                     {"time", p.time}});
  return {{"plays", plays}, {"next", recorder.next()}};
}

}  // namespace

void Automation::runFrames(long long frames) {
  // step has tested its count already, but run works its own out from seconds, so the limit is
  // enforced here for both.
  if (frames > limits::kMaxFramesPerRequest)
    throw AutomationError("at most " + std::to_string(limits::kMaxFramesPerRequest) +
                          " frames in one request; send several to run longer");
  stepper_(static_cast<int>(frames));
}

// ---------------------------------------------------------------- time and scenes

Json Automation::step(const Json& r) {
  // Without frames, one frame runs. A count of 0 is allowed and just reports the current time.
  runFrames(r.contains("frames") ? whole(r, "frames", 0, limits::kMaxFramesPerRequest) : 1);
  return frameInfo();
}

Json Automation::run(const Json& r) {
  const double limit = limits::kMaxFramesPerRequest * engine_.config().fixedDeltaTime;
  const Json& s = field(r, "seconds");
  // Written as !(x >= 0) rather than x < 0, so that a NaN is refused too.
  if (!s.is_number() || !(s.get<double>() >= 0) || s.get<double>() > limit)
    throw AutomationError("seconds must be a number from 0 to " + std::to_string(limit));
  // Counts one frame per fixedDeltaTime and rounds up: with a step of 0.02, 0.05 seconds is 2.5
  // steps and so 3 frames. Taking off 1e-6 keeps a quotient such as 3.0000000000000004 at 3
  // instead of costing a fourth frame. For 0 seconds the result is 0.
  runFrames(std::max(0LL, std::llround(std::ceil(s.get<double>() / engine_.config().fixedDeltaTime - 1e-6))));
  return frameInfo();
}

Json Automation::scene(const Json&) {
  return Json{{"name", engine_.scenes().activeName()}, {"buildIndex", engine_.scenes().activeBuildIndex()}};
}

Json Automation::load(const Json& r) {
  const Json& s = field(r, "scene");
  std::string name;
  if (s.is_number()) {
    const auto& order = engine_.scenes().buildOrder();
    // With an empty build order the upper bound is -1, which whole() raises to 0 for its unsigned
    // comparison. An index of 0 then gets through, and it is at() that refuses it by throwing.
    name = order.at(static_cast<std::size_t>(whole(r, "scene", 0, static_cast<long long>(order.size()) - 1)));
  } else if (s.is_string()) {
    name = s.get<std::string>();
  } else {
    throw AutomationError("scene must be a name or a build index");
  }
  // Tested now because load just stores the name; a missing scene would otherwise come to light in
  // endOfFrame, apart from this answer.
  if (!engine_.scenes().exists(name)) throw AutomationError("unknown scene: " + name);
  // The old scene stays active until a frame has ended, so a client has to step before it works
  // with the new one.
  engine_.scenes().load(name);
  return Json::object();
}

Json Automation::log(const Json& r) {
  Json lines = Json::array();
  // Levels other than Error are reported as info.
  for (const auto& l : engine_.log().since(since(r)))
    lines.push_back({{"level", l.level == LogLevel::Error ? "error" : "info"}, {"text", l.text}, {"frame", l.frame}});
  return Json{{"lines", lines}, {"next", engine_.log().next()}};
}

Json Automation::quit(const Json&) {
  // Marks the end without stopping anything here: this answer is still returned, and the owner of
  // the session learns of the end through quitRequested().
  quit_ = true;
  engine_.requestQuit();
  return Json::object();
}

Json Automation::screenshot(const Json&) {
  throw AutomationError("screenshot needs the window (run without --headless)");
}

// ---------------------------------------------------------------- objects and fields

Json Automation::call(const Json& r) {
  Component& c = component(r);
  const std::string method = text(r, "method");
  std::vector<Json> args;
  if (auto a = r.find("args"); a != r.end()) {
    if (!a->is_array()) throw AutomationError("args must be a list");
    args.assign(a->begin(), a->end());
  }
  ReadContext ctx = worldContext(engine_);
  // callWith adds the argument's index to this place, so an error points at the argument that
  // could not be read.
  ctx.place = "/args";
  Json value = c.type().call(c, method, args, &ctx);
  Json out = Json::object();
  // callWith gives null for a method that returns nothing, and a null result is left out, so such
  // an answer holds ok alone.
  if (!value.is_null()) out["value"] = value;
  return out;
}

Json Automation::get(const Json& r) {
  const std::string f = text(r, "field");
  // Statics are handled first, since object(r) would refuse a request that has no object.
  if (addressesStatic(r)) {
    const TypeInfo& t = type(r);
    const StaticFieldInfo* s = t.findStatic(f);
    if (!s) throw AutomationError(t.name() + " has no static " + f);
    return Json{{"value", s->get(engine_)}};
  }
  GameObject& o = object(r);
  if (addressesObject(r)) {
    if (f == "name") return Json{{"value", o.name()}};
    if (f == "tag") return Json{{"value", o.tag()}};
    if (f == "layer") return Json{{"value", o.layer()}};
    if (f == "activeSelf") return Json{{"value", o.activeSelf()}};
    if (f == "activeInHierarchy") return Json{{"value", o.activeInHierarchy()}};
    throw AutomationError("GameObject has no field " + f);
  }
  Component& c = component(r);
  // Answered ahead of the described fields, so on a Behaviour a field described as "enabled" is
  // not reached through this op.
  if (auto* b = dynamic_cast<Behaviour*>(&c); b && f == "enabled") return Json{{"value", b->enabled()}};
  const FieldInfo* info = c.type().findField(f);
  if (!info) throw AutomationError(c.type().name() + " has no field " + f);
  return Json{{"value", info->get(c)}};
}

Json Automation::set(const Json& r) {
  const std::string f = text(r, "field");
  const Json& value = field(r, "value");
  if (addressesStatic(r)) {
    const TypeInfo& t = type(r);
    const StaticFieldInfo* s = t.findStatic(f);
    if (!s) throw AutomationError(t.name() + " has no static " + f);
    if (!s->set) throw AutomationError(t.name() + "." + f + " is read-only");
    s->set(engine_, value, worldContext(engine_));
    return Json::object();
  }
  GameObject& o = object(r);
  if (addressesObject(r)) {
    // Another field, or a value such as 1 instead of true, falls through to the one message below.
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
  // memberField gives a set function to serialized fields only, and a property has one when it was
  // described with a setter. Private state can therefore be read by get but is refused here.
  if (!info->set) throw AutomationError(c.type().name() + "." + f + " is read-only");
  // The value passes through the field's own reader or setter; the checks that TypeInfo::check
  // runs on loaded components are not run here.
  info->set(c, value, worldContext(engine_));
  return Json::object();
}

Json Automation::place(const Json& r) {
  GameObject& o = object(r);
  ReadContext c = worldContext(engine_);
  // Starting from the present pose means that a request without position or yaw keeps that part as
  // it is.
  glm::vec3 p = o.transform().position();
  if (r.contains("position")) FieldCodec<glm::vec3>::read(r["position"], p, c.at("position"));
  glm::quat q = o.transform().rotation();
  // A yaw replaces the whole rotation: pitch and roll become 0 instead of being kept.
  if (r.contains("yaw")) q = rotation::fromEuler({0, number(r, "yaw"), 0});
  o.transform().setPositionAndRotation(p, q);
  return Json::object();
}

Json Automation::describeObject(const Json& r) {
  GameObject& o = object(r);
  Json comps = Json::array(), kids = Json::array();
  for (const auto& c : o.components()) comps.push_back(c->type().name());
  for (auto* k : o.transform().children()) kids.push_back(k->gameObject().name());
  const glm::vec3 p = o.transform().position();
  const glm::quat q = o.transform().rotation();
  const glm::vec3 e = rotation::toEuler(q);
  // The quaternion is written x, y, z, w, the order that scene files use for a rotation of four
  // numbers.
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
}

Json Automation::find(const Json& r) {
  std::vector<GameObject*> found;
  // The criteria are not combined: tag goes before name and name before component. A tag or name
  // that is not a text is passed over as if it were absent. Finding nothing gives an empty list,
  // not an error.
  if (auto t = r.find("tag"); t != r.end() && t->is_string()) {
    found = engine_.world().findAllWithTag(t->get<std::string>());
  } else if (auto n = r.find("name"); n != r.end() && n->is_string()) {
    found = engine_.world().findAllNamed(n->get<std::string>());
  } else if (r.contains("component")) {
    const TypeInfo& t = type(r);
    for (GameObject* o : engine_.world().allObjects())
      if (o->getComponent(t)) found.push_back(o);
  } else {
    throw AutomationError("missing field: tag, name or component");
  }
  Json paths = Json::array();
  // Paths are what the other ops accept as object, so a result can be sent straight back.
  for (auto* o : found) paths.push_back(o->path());
  return Json{{"objects", paths}};
}

Json Automation::buttons(const Json&) {
  Json list = Json::array();
  for (Button* b : engine_.world().findObjectsOfType<Button>(true)) {
    Json clicks = Json::array();
    for (const Binding& bound : b->onClick.bound) {
      // The target may be null; the click is then still listed with its op and arg, and target and
      // component are null.
      Component* target = bound.target.get();
      clicks.push_back({{"target", target ? Json(target->gameObject().path()) : Json()},
                        {"component", target ? Json(target->type().name()) : Json()},
                        {"op", bound.op},
                        {"arg", bound.arg.value()}});
    }
    list.push_back({{"path", b->gameObject().path()},
                    {"active", b->gameObject().activeInHierarchy()},
                    {"interactable", b->interactable},
                    {"clicks", clicks}});
  }
  return Json{{"buttons", list}};
}

// ---------------------------------------------------------------- input, store, widgets, modules

Json Automation::key(const Json& r) { return refused(input(engine_).injectKey(text(r, "key"), text(r, "action"))); }

Json Automation::button(const Json& r) {
  return refused(input(engine_).injectButton(text(r, "name"), text(r, "action")));
}

Json Automation::axis(const Json& r) { return refused(input(engine_).injectAxis(text(r, "name"), number(r, "value"))); }

Json Automation::prefs(const Json&) {
  Json values = Json::object();
  // The type goes with each value because a number alone would not tell a client whether setpref
  // needs int or float to write it back.
  for (const auto& [key, v] : store(engine_).entries())
    values[key] = v.type == Store::Type::Int ? Json{{"type", "int"}, {"value", v.intValue}}
                                             : Json{{"type", "float"}, {"value", v.floatValue}};
  return Json{{"values", values}};
}

Json Automation::setpref(const Json& r) {
  // If a request gives both int and float, int is used. whole() keeps it within 32 bits, so the
  // cast loses nothing.
  const std::string key = text(r, "key");
  if (r.contains("int"))
    store(engine_).setInt(key, static_cast<int>(whole(r, "int", INT32_MIN, INT32_MAX)));
  else if (r.contains("float"))
    store(engine_).setFloat(key, number(r, "float"));
  else
    throw AutomationError("missing field: int or float");
  return Json::object();
}

Json Automation::click(const Json& r) { return refused(ui(engine_).click(object(r))); }

Json Automation::slider(const Json& r) { return refused(ui(engine_).setSlider(object(r), number(r, "value"))); }

Json Automation::textOf(const Json& r) {
  GameObject& o = object(r);
  auto* t = o.getComponent<Text>();
  // Only a missing Text component is an error; an empty text is a normal answer.
  if (!t) throw AutomationError(o.path() + " has no Text");
  return Json{{"text", t->text}};
}

Json Automation::anim(const Json& r) {
  GameObject& o = object(r);
  auto* a = o.getComponent<Animator>();
  if (!a) throw AutomationError(o.path() + " has no Animator");
  // Relies on Animator describing a field named "parameters"; renaming it there means changing it
  // here, as the lookup result is used directly.
  return Json{{"state", a->currentStateName()}, {"params", a->type().findField("parameters")->get(*a)}};
}

Json Automation::sounds(const Json& r) {
  auto* audio = engine_.system<AudioSystem>();
  if (!audio) throw AutomationError("audio is not installed");
  return soundPlays(audio->recorder(), since(r));
}

// A gamepad button pressed as the device would ({button, action}) or a stick or trigger held at a
// value until changed ({axis, value}).
Json Automation::gamepad(const Json& r) {
  // With both button and axis in the request, button is used and axis is ignored.
  if (r.contains("button")) return refused(input(engine_).injectGamepadButton(text(r, "button"), text(r, "action")));
  if (r.contains("axis")) return refused(input(engine_).injectGamepadAxis(text(r, "axis"), number(r, "value")));
  throw AutomationError("missing field: button or axis");
}

// The mouse moved over an object's centre ({object}) or to a reference-frame point ({position}:
// [x, y], y up), then pressed ("down", "up", "tap"), only moved ("move", the default) or its wheel
// turned there ("scroll", {steps}: [x, y] notches, y up).
Json Automation::pointer(const Json& r) {
  Input& in = input(engine_);
  glm::vec2 at;
  if (r.contains("object")) {
    GameObject& o = object(r);
    auto placed = o.activeInHierarchy() ? UiLayout::placeNow(o) : std::nullopt;
    // An inactive object and one that the layout cannot place get the same answer.
    if (!placed) throw AutomationError(o.path() + " is not a shown widget");
    at = placed->worldRect().center();
  } else {
    at = point(r, "position", "position must be [x, y] in reference units");
  }
  const std::string action = r.contains("action") ? text(r, "action") : "move";
  // The action and the steps are tested before the first event goes out, so a refused request
  // leaves the pointer where it was.
  if (action != "move" && action != "down" && action != "up" && action != "tap" && action != "scroll")
    throw AutomationError("unknown pointer action \"" + action +
                          "\" (expected \"move\", \"down\", \"up\", \"tap\" or \"scroll\")");
  const glm::vec2 steps = action == "scroll" ? point(r, "steps", "steps must be [x, y] wheel notches") : glm::vec2(0);
  // Requests speak in reference units, while the mouse events below take window coordinates.
  const glm::vec2 window = in.frame().toWindow(at);
  // The move goes first, so that a press or a wheel turn happens at the new place. The second
  // argument is the distance moved: from (100, 50) to (140, 50) it is (40, 0).
  in.mouseMoveEvent(window, window - in.mousePosition());
  // A tap passes this test and the next one, so press and release are both sent in one request
  // with no frame between them.
  if (action == "down" || action == "tap") in.mouseButtonEvent(0, true, window);
  if (action == "up" || action == "tap") in.mouseButtonEvent(0, false, window);
  if (action == "scroll") in.mouseWheelEvent(steps);
  return Json::object();
}

// The keyboard and gamepad focus: which control has it, whether it shows and the panel that takes
// the keys; with {object}, gives it the focus first.
Json Automation::focus(const Json& r) {
  UiSystem& widgets = ui(engine_);
  // refused() serves here to throw the error text, and its empty object is dropped. The focus is
  // changed before it is read below, so the answer shows the new state.
  if (r.contains("object")) refused(widgets.focus(object(r)));
  // No focused control, or no panel, is answered as null, so both keys are present in the answer.
  auto path = [](const GameObject* o) { return o ? Json(o->path()) : Json(); };
  FocusPanel* panel = widgets.focusPanel();
  return Json{{"focus", path(widgets.focused())},
              {"visible", widgets.focusVisible()},
              {"panel", path(panel ? &panel->gameObject() : nullptr)}};
}

}  // namespace prowl
