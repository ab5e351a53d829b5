// The Animator component: controller loading, parameter access with one-time complaints, and clip
// events delivered by name to the object's components.
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/TypeInfo.h"

namespace prowl {

namespace {

// {"name": value} of every parameter of the controller, for automation and debugging.
Json parametersOf(const AnimatorStateMachine* machine) {
  // Without a machine the result is an empty object rather than null.
  Json out = Json::object();
  if (!machine) return out;
  const auto& params = machine->controller().parameters();
  for (std::size_t i = 0; i < params.size(); ++i) {
    const auto& p = params[i];
    if (p.type == AnimatorParameterType::Float) {
      float v = 0;
      machine->getFloat(p.id, v);
      out[p.name] = v;
    } else if (p.type == AnimatorParameterType::Int) {
      int v = 0;
      machine->getInt(p.id, v);
      out[p.name] = v;
    } else {
      // Bools and triggers both end up here, so a trigger is shown as true or false.
      bool v = false;
      machine->getBool(p.id, v);
      out[p.name] = v;
    }
  }
  return out;
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
  t.name("Animator");
  t.field("controller", &Animator::controller);
  // A controller that cannot be read refuses the scene, not just this animator.
  t.check([](Animator& a, const ReadContext& where) {
    // With no name, no engine or no animation module there is nothing to check against and the
    // scene is accepted; onEnable logs the missing module later.
    if (a.controller.empty() || !where.engine) return;
    auto* sys = where.engine->system<AnimationSystem>();
    if (!sys) return;
    try {
      // Called for its exception. The returned controller is dropped here but stays in the
      // system's cache, so the animator's own load at awake finds it there.
      sys->controller(a.controller);
    } catch (const DataError& e) {
      // A missing controller is this field's fault; a broken one is named by its own file.
      if (e.isReferrersFault()) where.at("controller").fail(e.expected());
      throw;
    }
  });
  t.field("speed", &Animator::speed);
  t.field("keepStateOnDisable", &Animator::keepStateOnDisable);
  t.property("currentState", [](const Animator& a) { return a.currentStateName(); });
  t.property("normalizedTime", [](const Animator& a) { return a.normalizedTime(); });
  t.property("isInTransition", [](const Animator& a) { return a.isInTransition(); });
  t.property("parameters", [](Animator& a) { return parametersOf(a.stateMachine()); });
  t.op("setTrigger", [](Animator& a, std::string name) { a.setTrigger(name); });
  t.op("resetTrigger", [](Animator& a, std::string name) { a.resetTrigger(name); });
  t.op("setBool", [](Animator& a, std::string name, bool v) { a.setBool(name, v); });
  t.op("setFloat", [](Animator& a, std::string name, float v) { a.setFloat(name, v); });
  t.op("setInt", [](Animator& a, std::string name, int v) { a.setInt(name, v); });
  t.op("play", [](Animator& a, std::string state) { a.play(state); });
  t.op("isName", [](Animator& a, std::string state) { return a.isName(state); });
}

// The system's list refers to this animator while it is registered, so the entry has to go before
// the object does.
Animator::~Animator() { unregister(); }

void Animator::awake() { ensureLoaded(); }

void Animator::onEnable() {
  // disabledOnce_ is still false on the first enable, so whatever was played or set on the machine
  // before then is kept; the reset applies from the second enable on.
  if (disabledOnce_ && !keepStateOnDisable && machine_) machine_->reset();
  if (auto* sys = engine().system<AnimationSystem>()) {
    sys->add(*this);
    system_ = sys;
  } else {
    engine().log().error("Animator on " + gameObject().path() + ": the animation module is not installed");
  }
}

void Animator::onDisable() {
  disabledOnce_ = true;
  unregister();
}

void Animator::onDestroy() { unregister(); }

// Reached from onDisable, onDestroy and the destructor. Clearing system_ turns the later calls
// into no-ops, whichever comes first.
void Animator::unregister() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

void Animator::setController(std::string name) {
  controller = std::move(name);
  // Forgets the last attempt, so passing the same name again builds a fresh machine, or retries a
  // name that failed before.
  tried_ = false;
  ensureLoaded();
}

void Animator::ensureLoaded() {
  // The setters, play() and advance() all come through here, so a direct write to the public
  // controller field is picked up at the next of them. A failed name counts as tried: if "Deer"
  // cannot be loaded, loaded_ is "Deer" as well and later calls return here, giving one log line
  // instead of one per frame, until the field changes to, say, "Boar".
  if (tried_ && loaded_ == controller) return;
  tried_ = true;
  loaded_ = controller;
  // A clip-event receiver may swap the controller while the old machine is still inside update().
  if (updating_)
    retired_ = std::move(machine_);
  else
    machine_.reset();
  if (controller.empty()) return;
  auto* sys = engine().system<AnimationSystem>();
  if (!sys) return;  // onEnable says so
  try {
    // If the lookup throws, this assignment never happens and machine_ stays null, which the rest
    // of the class treats as having no controller.
    machine_ = std::make_unique<AnimatorStateMachine>(sys->controller(controller));
    machine_->setEventCallback([this](const std::string& op) { dispatch(op); });
  } catch (const DataError& e) {
    engine().log().error("Animator on " + gameObject().path() + ": " + e.what());
  }
}

void Animator::advance(float dt) {
  ensureLoaded();
  if (!machine_) return;
  // Copied on each advance because speed is a plain public field and ensureLoaded may just have
  // built a new machine.
  machine_->speed = speed;
  updating_ = true;
  machine_->update(dt);
  updating_ = false;
  retired_.reset();
}

void Animator::dispatch(const std::string& op) {
  bool received = false;
  GameObject& o = gameObject();
  // By index: a receiver may add components while it runs.
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    // The pointer is to the component itself, not to its slot, because a receiver that adds
    // components can make the vector move its slots.
    Component* c = o.components()[i].get();
    if (!c || !c->alive() || !c->type().findOperation(op)) continue;
    // Set before the call, so a receiver that fails still counts as one. The loop goes on after a
    // match: each live component with the operation gets the event.
    received = true;
    world().guarded(*c, "animation event", [&] { c->type().call(*c, op, {}); });
  }
  // Kept per operation name: a looping clip that fires "Step" with nobody listening logs one line,
  // while an unheard "Bite" still gets its own.
  if (!received && std::find(silentOps_.begin(), silentOps_.end(), op) == silentOps_.end()) {
    silentOps_.push_back(op);
    engine().log().error("Animation event '" + op + "' on " + o.path() + " has no receiver");
  }
}

// Complaints are keyed by id, and the name overloads hash their name first, so a bad
// setBool("Run") followed by the same write through stringToHash("Run") logs one line. The const
// getters report too, which is why reported_ is mutable. The list is not cleared when the
// controller changes.
void Animator::report(AnimatorParamStatus status, std::string_view name, int32_t id) const {
  if (std::find(reported_.begin(), reported_.end(), id) != reported_.end()) return;
  reported_.push_back(id);
  std::string what = name.empty() ? "with hash " + std::to_string(id) : "\"" + std::string(name) + "\"";
  std::string msg = "Animator on " + gameObject().path() + ": ";
  // The null test has to come first, since the next branch reads the controller's name through
  // machine_.
  if (!machine_)
    msg += "no controller for parameter " + what;
  else if (status == AnimatorParamStatus::Missing)
    msg += "parameter " + what + " does not exist in " + machine_->controller().name();
  else
    msg += "parameter " + what + " is of another type";
  engine().log().error(msg);
}

// The name is hashed on failure alone; an access that succeeds does not pay for it here.
void Animator::check(AnimatorParamStatus status, std::string_view name) const {
  if (status != AnimatorParamStatus::Ok) report(status, name, stringToHash(name));
}
void Animator::check(AnimatorParamStatus status, int32_t id) const {
  if (status == AnimatorParamStatus::Ok) return;
  // Name the parameter when the id belongs to it but the type was wrong.
  std::string_view name;
  // findParameter gives -1 for an unknown id; the name then stays empty and report() prints the
  // hash instead.
  if (machine_)
    if (int i = machine_->controller().findParameter(id); i >= 0) name = machine_->controller().parameters()[i].name;
  report(status, name, id);
}

// Without a controller every access counts as missing.
void Animator::setFloat(std::string_view name, float value) {
  // Loading first lets a write made before awake, or right after the controller field was changed,
  // reach the new machine instead of being reported as missing or lost with the old one. The other
  // setters do the same.
  ensureLoaded();
  check(machine_ ? machine_->setFloat(name, value) : AnimatorParamStatus::Missing, name);
}
void Animator::setFloat(int32_t id, float value) {
  ensureLoaded();
  check(machine_ ? machine_->setFloat(id, value) : AnimatorParamStatus::Missing, id);
}
void Animator::setInt(std::string_view name, int value) {
  ensureLoaded();
  check(machine_ ? machine_->setInt(name, value) : AnimatorParamStatus::Missing, name);
}
void Animator::setInt(int32_t id, int value) {
  ensureLoaded();
  check(machine_ ? machine_->setInt(id, value) : AnimatorParamStatus::Missing, id);
}
void Animator::setBool(std::string_view name, bool value) {
  ensureLoaded();
  check(machine_ ? machine_->setBool(name, value) : AnimatorParamStatus::Missing, name);
}
void Animator::setBool(int32_t id, bool value) {
  ensureLoaded();
  check(machine_ ? machine_->setBool(id, value) : AnimatorParamStatus::Missing, id);
}
void Animator::setTrigger(std::string_view name) {
  ensureLoaded();
  check(machine_ ? machine_->setTrigger(name) : AnimatorParamStatus::Missing, name);
}
void Animator::setTrigger(int32_t id) {
  ensureLoaded();
  check(machine_ ? machine_->setTrigger(id) : AnimatorParamStatus::Missing, id);
}
void Animator::resetTrigger(std::string_view name) {
  ensureLoaded();
  check(machine_ ? machine_->resetTrigger(name) : AnimatorParamStatus::Missing, name);
}
void Animator::resetTrigger(int32_t id) {
  ensureLoaded();
  check(machine_ ? machine_->resetTrigger(id) : AnimatorParamStatus::Missing, id);
}

// The getters are const and do not load. After a direct change of the controller field they go on
// reading the old machine until a setter, play() or advance() swaps it; before the first load they
// return zero or false and report the parameter as missing.
float Animator::getFloat(std::string_view name) const {
  float v = 0;
  check(machine_ ? machine_->getFloat(name, v) : AnimatorParamStatus::Missing, name);
  return v;
}
float Animator::getFloat(int32_t id) const {
  float v = 0;
  check(machine_ ? machine_->getFloat(id, v) : AnimatorParamStatus::Missing, id);
  return v;
}
int Animator::getInt(std::string_view name) const {
  int v = 0;
  check(machine_ ? machine_->getInt(name, v) : AnimatorParamStatus::Missing, name);
  return v;
}
int Animator::getInt(int32_t id) const {
  int v = 0;
  check(machine_ ? machine_->getInt(id, v) : AnimatorParamStatus::Missing, id);
  return v;
}
bool Animator::getBool(std::string_view name) const {
  bool v = false;
  check(machine_ ? machine_->getBool(name, v) : AnimatorParamStatus::Missing, name);
  return v;
}
bool Animator::getBool(int32_t id) const {
  bool v = false;
  check(machine_ ? machine_->getBool(id, v) : AnimatorParamStatus::Missing, id);
  return v;
}

const std::string& Animator::currentStateName() const {
  // The function returns a reference, so the empty name needs storage that outlives the call.
  static const std::string kNone;
  return machine_ ? machine_->currentStateName() : kNone;
}

bool Animator::isName(std::string_view stateName) const { return machine_ && machine_->isName(stateName); }
float Animator::currentClipLength() const { return machine_ ? machine_->currentClipLength() : 0.0f; }
float Animator::normalizedTime() const { return machine_ ? machine_->normalizedTime() : 0.0f; }
bool Animator::isInTransition() const { return machine_ && machine_->isInTransition(); }

void Animator::play(std::string_view stateName) {
  ensureLoaded();
  // A missing controller and an unknown state end in the same message. Unlike parameter errors it
  // is not remembered, so each failed call logs again.
  if (machine_ && machine_->play(stateName)) return;
  engine().log().error("Animator on " + gameObject().path() + ": no state \"" + std::string(stateName) + "\" to play");
}

}  // namespace prowl
