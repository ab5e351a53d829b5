// Parsing and validation of animator controller files; every refusal names the file and the place.
#include "engine/anim/AnimatorControllerLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/DataError.h"
#include "engine/scene/JsonReader.h"

namespace prowl {

namespace {

using nlohmann::json;
using Controller = AnimatorController;

// Turns a JSON document into a read-only AnimatorController, or throws a DataError at the first
// thing that does not fit. Both fromText and fromFile end in fromJson, which parses parameters,
// then states, then transitions: each later list names entries of the earlier ones, and those
// names are resolved to indices on the spot. The parse functions share one Reader, which holds the
// file name and offers typed getters. Each getter is handed a slash-separated place such as
// "/states/2/clip", used only in the error. The controller is built last, so a caller gets a
// complete one or an exception.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  // Being noreturn, this lets value-returning functions such as parseType and stateByName end in a
  // call to it without a return statement.
  [[noreturn]] void fail(const std::string& place, const std::string& expected) const {
    throw DataError(file_, place, expected);
  }

  // Doubles as the object check: the parse functions call it on an element before optional() or
  // required(), which do not test the type themselves.
  void onlyKeys(const json& obj, const std::string& place, std::initializer_list<const char*> keys) const {
    if (!obj.is_object()) fail(place, "an object");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
      if (!known) {
        std::string list;
        // The list is empty only before the first key, so separators land between keys: "name,
        // type, default".
        for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
        fail(place + "/" + it.key(), "one of the keys " + list + " (unknown key \"" + it.key() + "\")");
      }
    }
  }

  // Null means the key is absent. A key written with a JSON null still yields a pointer, so the
  // typed getter then refuses it instead of a default being used. The pointer refers into the
  // document and is valid only while that lives.
  const json* optional(const json& obj, const char* key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }

  const json& required(const json& obj, const std::string& place, const char* key) const {
    const json* v = optional(obj, key);
    if (!v) fail(place + "/" + key, std::string("the key \"") + key + "\"");
    return *v;
  }

  std::string text(const json& v, const std::string& place) const {
    // The type test has to come first, because get_ref throws the JSON library's own exception on
    // a value that is not a string.
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) fail(place, "a non-empty string");
    return v.get<std::string>();
  }

  // Whole numbers pass as well, so "speed": 1 needs no decimal point.
  float number(const json& v, const std::string& place) const {
    if (!v.is_number()) fail(place, "a number");
    double d = v.get<double>();
    // A double such as 1e308 is finite but would become an infinite float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      fail(place, "a number within the range of a float");
    return static_cast<float>(d);
  }

  int integer(const json& v, const std::string& place) const {
    // The parser stores non-negative whole numbers as unsigned 64-bit, so the large ones are
    // tested as unsigned first. Read as signed, 18446744073709551615 would turn into -1 and pass
    // the range test. A value written as 2.0 is stored as floating point and is refused.
    if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<std::uint64_t>() > INT_MAX) ||
        v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX)
      fail(place, "a whole number from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
    return v.get<int>();
  }

  bool boolean(const json& v, const std::string& place) const {
    if (!v.is_boolean()) fail(place, "true or false");
    return v.get<bool>();
  }

  const json& array(const json& v, const std::string& place) const {
    if (!v.is_array()) fail(place, "a list");
    return v;
  }

 private:
  // A reference, not a copy, so the string passed to the constructor must outlive the reader. In
  // fromJson it is the function's own argument, which does.
  const std::string& file_;
};

AnimatorParameterType parseType(const Reader& r, const json& v, const std::string& place) {
  std::string t = r.text(v, place);
  if (t == "float") return AnimatorParameterType::Float;
  if (t == "int") return AnimatorParameterType::Int;
  if (t == "bool") return AnimatorParameterType::Bool;
  if (t == "trigger") return AnimatorParameterType::Trigger;
  r.fail(place, "one of float, int, bool, trigger (not \"" + t + "\")");
}

// A parameter's position in the result is the index that states and conditions store, so the list
// must keep its order once they have been parsed.
std::vector<Controller::Parameter> parseParameters(const Reader& r, const json& doc) {
  std::vector<Controller::Parameter> out;
  const json* list = r.optional(doc, "parameters");
  if (!list) return out;
  r.array(*list, "/parameters");
  for (size_t i = 0; i < list->size(); ++i) {
    const json& p = (*list)[i];
    std::string place = "/parameters/" + std::to_string(i);
    r.onlyKeys(p, place, {"name", "type", "default"});
    Controller::Parameter param;
    param.name = r.text(r.required(p, place, "name"), place + "/name");
    param.id = Controller::stringToHash(param.name);
    param.type = parseType(r, r.required(p, place, "type"), place + "/type");
    // Compares with every parameter accepted so far. The name is tested before the id because a
    // repeated name has the same hash too and would otherwise be reported as a collision.
    for (const auto& other : out) {
      if (other.name == param.name)
        r.fail(place + "/name", "a parameter name not used before (\"" + param.name + "\" repeats)");
      // AnimatorStateMachine can be given a parameter by id alone, so two names with one hash
      // could not be told apart.
      if (other.id == param.id)
        r.fail(place + "/name",
               "a name whose hash differs from \"" + other.name + "\"'s (\"" + param.name + "\" collides)");
    }
    // Has to follow the parsing of the type, which decides both how the default is read and which
    // field receives it. The order of the keys in the file does not matter.
    if (const json* d = r.optional(p, "default")) {
      std::string dplace = place + "/default";
      switch (param.type) {
        case AnimatorParameterType::Float:
          param.defaultFloat = r.number(*d, dplace);
          break;
        case AnimatorParameterType::Int:
          param.defaultInt = r.integer(*d, dplace);
          break;
        case AnimatorParameterType::Bool:
          param.defaultBool = r.boolean(*d, dplace);
          break;
        case AnimatorParameterType::Trigger:
          r.fail(dplace, "no default for a trigger (triggers start unset)");
      }
    }
    out.push_back(std::move(param));
  }
  return out;
}

// Gives the index of the parameter with exactly this name, case included. There is no "not found"
// result: an unknown name throws, so callers may index params with the answer directly.
int parameterByName(const Reader& r, const std::vector<Controller::Parameter>& params, const json& v,
                    const std::string& place) {
  std::string name = r.text(v, place);
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == name) return static_cast<int>(i);
  r.fail(place, "the name of a parameter (no parameter \"" + name + "\")");
}

int stateByName(const Reader& r, const std::vector<Controller::State>& states, const json& v,
                const std::string& place) {
  std::string name = r.text(v, place);
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  r.fail(place, "the name of a state (no state \"" + name + "\")");
}

// Needs the finished parameter list to resolve "speedParameter". File order is kept, and it
// matters: the first state is the default one when the document names none.
std::vector<Controller::State> parseStates(const Reader& r, const json& doc,
                                           const std::vector<Controller::Parameter>& params) {
  // The empty place stands for the document root, so a missing list is reported at "/states".
  const json& list = r.array(r.required(doc, "", "states"), "/states");
  if (list.empty()) r.fail("/states", "at least one state");
  std::vector<Controller::State> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& s = list[i];
    std::string place = "/states/" + std::to_string(i);
    r.onlyKeys(s, place, {"name", "clip", "length", "loop", "speed", "speedParameter", "events"});
    Controller::State state;
    state.name = r.text(r.required(s, place, "name"), place + "/name");
    for (const auto& other : out)
      if (other.name == state.name)
        r.fail(place + "/name", "a state name not used before (\"" + state.name + "\" repeats)");
    // Read before length and events, which both depend on it. text() refuses an empty string, so
    // from here on an empty clip means the key was absent.
    if (const json* c = r.optional(s, "clip")) state.clip = r.text(*c, place + "/clip");
    // Clip and length come together or not at all: a length without a clip fails here, a clip
    // without a length fails in the else branch, and a state with neither passes.
    if (const json* l = r.optional(s, "length")) {
      if (state.clip.empty()) r.fail(place + "/length", "no length on a state without a clip (add \"clip\")");
      state.length = r.number(*l, place + "/length");
      // Normalised time is time divided by clip length, so a length of zero would leave it
      // undefined.
      if (state.length <= 0) r.fail(place + "/length", "a clip length above 0 seconds");
    } else if (!state.clip.empty()) {
      r.fail(place + "/length", "the clip length in seconds (key \"length\")");
    }
    if (const json* l = r.optional(s, "loop")) state.loop = r.boolean(*l, place + "/loop");
    if (const json* sp = r.optional(s, "speed")) {
      state.speed = r.number(*sp, place + "/speed");
      if (state.speed < 0) r.fail(place + "/speed", "a speed of 0 or more");
    }
    // The name must resolve and the parameter must be a float; an int parameter is refused, not
    // converted.
    if (const json* sp = r.optional(s, "speedParameter")) {
      state.speedParameter = parameterByName(r, params, *sp, place + "/speedParameter");
      if (params[state.speedParameter].type != AnimatorParameterType::Float)
        r.fail(place + "/speedParameter", "a float parameter (\"" + params[state.speedParameter].name + "\" is " +
                                              toString(params[state.speedParameter].type) + ")");
    }
    if (const json* ev = r.optional(s, "events")) {
      r.array(*ev, place + "/events");
      // An empty list is accepted on a state without a clip, since it holds nothing to play.
      if (state.clip.empty() && !ev->empty()) r.fail(place + "/events", "no clip events on a state without a clip");
      for (size_t k = 0; k < ev->size(); ++k) {
        std::string eplace = place + "/events/" + std::to_string(k);
        r.onlyKeys((*ev)[k], eplace, {"time", "op"});
        Controller::ClipEvent e;
        e.time = r.number(r.required((*ev)[k], eplace, "time"), eplace + "/time");
        // Both ends count: with a length of 1.2, events at 0 and 1.2 pass and one at 1.3 fails.
        // Time and length were narrowed to float in the same way, so an event written with the
        // same number as the length compares equal.
        if (e.time < 0 || e.time > state.length)
          r.fail(eplace + "/time", "a time within the clip, 0 to " + std::to_string(state.length) + " s");
        e.op = r.text(r.required((*ev)[k], eplace, "op"), eplace + "/op");
        state.events.push_back(std::move(e));
      }
      // Events may be listed in any order in the file. The stable sort keeps file order among
      // equal times: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
      std::stable_sort(state.events.begin(), state.events.end(),
                       [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    out.push_back(std::move(state));
  }
  return out;
}

// Works in a fixed chain: the parameter gives the type, the type limits the op, and the op decides
// whether a value is needed and how it is read.
Controller::Condition parseCondition(const Reader& r, const json& c, const std::string& place,
                                     const std::vector<Controller::Parameter>& params) {
  r.onlyKeys(c, place, {"param", "op", "value"});
  Controller::Condition cond;
  cond.parameter = parameterByName(r, params, r.required(c, place, "param"), place + "/param");
  const auto& param = params[cond.parameter];
  std::string op = r.text(r.required(c, place, "op"), place + "/op");
  using K = AnimatorConditionKind;
  using T = AnimatorParameterType;
  // The numeric flag marks the ops that need a "value"; the others must not have one.
  struct Op {
    const char* name;
    K kind;
    bool numeric;
  };
  static constexpr Op kOps[] = {{"greater", K::Greater, true}, {"less", K::Less, true},
                                {"equals", K::Equals, true},   {"notEquals", K::NotEquals, true},
                                {"true", K::True, false},      {"false", K::False, false},
                                {"trigger", K::Trigger, false}};
  const Op* found = nullptr;
  // The names in the table are distinct, so at most one entry matches and running on to the end
  // changes nothing.
  for (const Op& o : kOps)
    if (op == o.name) found = &o;
  if (!found)
    r.fail(place + "/op", "one of greater, less, equals, notEquals, true, false, trigger (not \"" + op + "\")");
  cond.kind = found->kind;

  // Stays false unless the op suits the parameter's type. "greater" works on float and int, but
  // "equals" only on int, so "equals" on a float parameter is refused.
  bool fits = false;
  switch (cond.kind) {
    case K::Greater:
    case K::Less:
      fits = param.type == T::Float || param.type == T::Int;
      break;
    case K::Equals:
    case K::NotEquals:
      fits = param.type == T::Int;
      break;
    case K::True:
    case K::False:
      fits = param.type == T::Bool;
      break;
    case K::Trigger:
      fits = param.type == T::Trigger;
      break;
  }
  if (!fits)
    r.fail(place + "/op", std::string("an op that suits the ") + toString(param.type) + " parameter \"" + param.name +
                              "\" (\"" + op + "\" does not)");

  const json* value = r.optional(c, "value");
  // "equals" and "notEquals" take a whole number into intValue; "greater" and "less" take any
  // number into threshold. On an int parameter, "greater" with 2.5 is therefore accepted, while
  // "equals" with 2.5 is refused. A value on a non-numeric op is an error instead of being
  // ignored.
  if (found->numeric) {
    if (!value) r.fail(place + "/value", "the value to compare with (key \"value\")");
    if (cond.kind == K::Equals || cond.kind == K::NotEquals)
      cond.intValue = r.integer(*value, place + "/value");
    else
      cond.threshold = r.number(*value, place + "/value");
  } else if (value) {
    r.fail(place + "/value", std::string("no value with the op \"") + op + "\"");
  }
  return cond;
}

// Keeps file order, which is the order in which transitions are checked, so sorting or regrouping
// the result would change which one fires.
std::vector<Controller::Transition> parseTransitions(const Reader& r, const json& doc,
                                                     const std::vector<Controller::Parameter>& params,
                                                     const std::vector<Controller::State>& states) {
  std::vector<Controller::Transition> out;
  const json* list = r.optional(doc, "transitions");
  if (!list) return out;
  r.array(*list, "/transitions");
  for (size_t i = 0; i < list->size(); ++i) {
    const json& t = (*list)[i];
    std::string place = "/transitions/" + std::to_string(i);
    r.onlyKeys(t, place, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"});
    Controller::Transition tr;
    const json& from = r.required(t, place, "from");
    // Tested before the name lookup, so "*" as a source means any state even if a state bears that
    // name. A "from" that is not a string falls through to stateByName, which refuses it.
    if (from.is_string() && from.get_ref<const std::string&>() == "*")
      tr.from = Controller::kAnyState;
    else
      tr.from = stateByName(r, states, from, place + "/from");
    tr.to = stateByName(r, states, r.required(t, place, "to"), place + "/to");
    if (const json* c = r.optional(t, "conditions")) {
      r.array(*c, place + "/conditions");
      for (size_t k = 0; k < c->size(); ++k)
        tr.conditions.push_back(parseCondition(r, (*c)[k], place + "/conditions/" + std::to_string(k), params));
    }
    if (const json* h = r.optional(t, "hasExitTime")) tr.hasExitTime = r.boolean(*h, place + "/hasExitTime");
    // Relies on hasExitTime having been read just above. An exit time beside "hasExitTime": false,
    // or without that key, is refused; "hasExitTime": true without an exit time is accepted.
    if (const json* e = r.optional(t, "exitTime")) {
      if (!tr.hasExitTime) r.fail(place + "/exitTime", "\"hasExitTime\": true alongside an exit time");
      tr.exitTime = r.number(*e, place + "/exitTime");
      // There is no upper limit: 1.5 is valid and means halfway through the second loop.
      if (tr.exitTime < 0) r.fail(place + "/exitTime", "a normalised exit time of 0 or more");
    }
    if (const json* d = r.optional(t, "duration")) {
      tr.duration = r.number(*d, place + "/duration");
      if (tr.duration < 0) r.fail(place + "/duration", "a blend duration of 0 seconds or more");
    }
    // Depends on tr.from being resolved already. On a transition from a named state the key itself
    // is refused, even with the value false.
    if (const json* s = r.optional(t, "canTransitionToSelf")) {
      if (tr.from != Controller::kAnyState)
        r.fail(place + "/canTransitionToSelf", "this key only on an any-state transition (\"from\": \"*\")");
      tr.canTransitionToSelf = r.boolean(*s, place + "/canTransitionToSelf");
    }
    // Without either it would fire on every update, which is never what an author means.
    if (tr.conditions.empty() && !tr.hasExitTime)
      r.fail(place, "conditions or \"hasExitTime\": true (a transition with neither fires at once, every time)");
    out.push_back(std::move(tr));
  }
  return out;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllerLoader::fromJson(const json& doc, const std::string& name,
                                                                             const std::string& file) {
  Reader r(file);
  r.onlyKeys(doc, "", {"parameters", "defaultState", "states", "transitions"});
  auto params = parseParameters(r, doc);
  auto states = parseStates(r, doc, params);
  auto transitions = parseTransitions(r, doc, params, states);
  // Index 0 exists because parseStates refuses an empty list, so the first state can serve as the
  // default.
  int def = 0;
  if (const json* d = r.optional(doc, "defaultState")) def = stateByName(r, states, *d, "/defaultState");
  // The lists are moved only here, after the transitions and the default state have been resolved
  // against them; moving earlier would leave those lookups searching emptied vectors.
  return std::make_shared<const AnimatorController>(name, std::move(params), std::move(states), std::move(transitions),
                                                    def);
}

std::shared_ptr<const AnimatorController> AnimatorControllerLoader::fromText(const std::string& text,
                                                                             const std::string& name,
                                                                             const std::string& file) {
  return fromJson(JsonReader::parse(text, file), name, file);
}

// The controller is named after the file without its extension, so wolf.json gives "wolf". Errors
// use the asset name, kept in a local that outlives the reader inside fromJson.
std::shared_ptr<const AnimatorController> AnimatorControllerLoader::fromFile(const std::filesystem::path& path) {
  const std::string file = JsonReader::assetName(path);
  return fromJson(JsonReader::readFile(path, file, "an existing animator controller (" + path.stem().string() + ")"),
                  path.stem().string(), file);
}

}  // namespace prowl
