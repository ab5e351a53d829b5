// Parameter storage, transition checks, blends and clip-event timing of one animator.
#include "engine/anim/AnimatorStateMachine.h"

#include <algorithm>
#include <cmath>

namespace prowl {

namespace {
using Type = AnimatorParameterType;
using Kind = AnimatorConditionKind;

// A state without a clip still counts normalised time, so exit times work on it.
constexpr double kEmptyStateLength = 1.0;
// Bounds the loops walked in one update when a tiny clip meets a long step.
constexpr long kMaxLoopsPerUpdate = 1000;
// Shorter clips are timed as this long: a zero or denormal length would make normalised time and
// the loop count infinite.
constexpr double kMinClipLength = 1e-4;

// Shared by normalised time and event timing, so both agree on where a loop starts. The result is
// above 0, which the divisions by it rely on.
double timedLength(const AnimatorController::State& s) {
  return s.clip.empty() ? kEmptyStateLength : std::max(static_cast<double>(s.length), kMinClipLength);
}
}  // namespace

// The controller must not be null, because reset reads its parameters at once.
AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  pending_.reserve(8);
  reset();
}

// Returns to the default state with default parameter values, dropping any blend and any trigger
// still set. values_ is rebuilt in the order of parameters(), so one index serves both lists.
void AnimatorStateMachine::reset() {
  const auto& params = controller_->parameters();
  values_.assign(params.size(), Value{});
  for (size_t i = 0; i < params.size(); ++i) {
    values_[i].f = params[i].defaultFloat;
    values_[i].i = params[i].defaultInt;
    values_[i].b = params[i].type == Type::Trigger ? false : params[i].defaultBool;
  }
  enter(current_, controller_->defaultState());
  blending_ = false;
  blendElapsed_ = blendDuration_ = 0;
}

// Replacing the whole record clears the time of the previous visit, so entering the state that is
// already playing starts it over.
void AnimatorStateMachine::enter(Playing& p, int state) {
  p = Playing{};
  p.state = state;
}

// The bool exception goes one way: setBool and getBool work on a trigger, but setTrigger and
// resetTrigger on a bool give WrongType.
AnimatorParamStatus AnimatorStateMachine::check(int index, Type want) const {
  if (index < 0) return AnimatorParamStatus::Missing;
  Type have = controller_->parameters()[index].type;
  if (have == want) return AnimatorParamStatus::Ok;
  if (want == Type::Bool && have == Type::Trigger) return AnimatorParamStatus::Ok;
  return AnimatorParamStatus::WrongType;
}

// The pattern of all the id accessors: find the slot, check its type, and touch the value only on
// Ok.
AnimatorParamStatus AnimatorStateMachine::setFloat(int32_t id, float value) {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Float);
  if (s == AnimatorParamStatus::Ok) values_[i].f = value;
  return s;
}
AnimatorParamStatus AnimatorStateMachine::setInt(int32_t id, int value) {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Int);
  if (s == AnimatorParamStatus::Ok) values_[i].i = value;
  return s;
}
AnimatorParamStatus AnimatorStateMachine::setBool(int32_t id, bool value) {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Bool);
  if (s == AnimatorParamStatus::Ok) values_[i].b = value;
  return s;
}
AnimatorParamStatus AnimatorStateMachine::setTrigger(int32_t id) {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Trigger);
  // A trigger lives in the bool slot and stays set until a transition that tests it begins, or
  // until it is reset.
  if (s == AnimatorParamStatus::Ok) values_[i].b = true;
  return s;
}
AnimatorParamStatus AnimatorStateMachine::resetTrigger(int32_t id) {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Trigger);
  if (s == AnimatorParamStatus::Ok) values_[i].b = false;
  return s;
}

// By name: the hash finds the slot and the name must match it too, so an unknown name never
// lands on a parameter that happens to share its hash.
AnimatorParamStatus AnimatorStateMachine::setFloat(std::string_view name, float value) {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : setFloat(controller_->parameters()[i].id, value);
}
AnimatorParamStatus AnimatorStateMachine::setInt(std::string_view name, int value) {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : setInt(controller_->parameters()[i].id, value);
}
AnimatorParamStatus AnimatorStateMachine::setBool(std::string_view name, bool value) {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : setBool(controller_->parameters()[i].id, value);
}
AnimatorParamStatus AnimatorStateMachine::setTrigger(std::string_view name) {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : setTrigger(controller_->parameters()[i].id);
}
AnimatorParamStatus AnimatorStateMachine::resetTrigger(std::string_view name) {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : resetTrigger(controller_->parameters()[i].id);
}

// `out` is left alone unless the result is Ok, so a caller that wants a fallback must set it
// beforehand.
AnimatorParamStatus AnimatorStateMachine::getFloat(int32_t id, float& out) const {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Float);
  if (s == AnimatorParamStatus::Ok) out = values_[i].f;
  return s;
}
AnimatorParamStatus AnimatorStateMachine::getInt(int32_t id, int& out) const {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Int);
  if (s == AnimatorParamStatus::Ok) out = values_[i].i;
  return s;
}
AnimatorParamStatus AnimatorStateMachine::getBool(int32_t id, bool& out) const {
  int i = controller_->findParameter(id);
  auto s = check(i, Type::Bool);
  if (s == AnimatorParamStatus::Ok) out = values_[i].b;
  return s;
}
AnimatorParamStatus AnimatorStateMachine::getFloat(std::string_view name, float& out) const {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : getFloat(controller_->parameters()[i].id, out);
}
AnimatorParamStatus AnimatorStateMachine::getInt(std::string_view name, int& out) const {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : getInt(controller_->parameters()[i].id, out);
}
AnimatorParamStatus AnimatorStateMachine::getBool(std::string_view name, bool& out) const {
  int i = controller_->findParameter(name);
  return i < 0 ? AnimatorParamStatus::Missing : getBool(controller_->parameters()[i].id, out);
}

const AnimatorController::State& AnimatorStateMachine::currentState() const {
  return controller_->states()[current_.state];
}

const std::string& AnimatorStateMachine::nextStateName() const {
  // The result is a reference, so the empty case needs a string that outlives the call.
  static const std::string kNone;
  return blending_ ? controller_->states()[next_.state].name : kNone;
}

// The share of the next state: 0.05 s into a 0.2 s blend gives 0.25. Outside a blend it is 0.
float AnimatorStateMachine::blendWeight() const {
  if (!blending_ || blendDuration_ <= 0) return 0;
  return static_cast<float>(std::clamp(blendElapsed_ / blendDuration_, 0.0, 1.0));
}

// Not wrapped at 1, whether or not the state loops: 2.5 s into a 1 s clip gives 2.5. Exit times
// depend on this.
double AnimatorStateMachine::normalized(const Playing& p, double time) const {
  return time / timedLength(controller_->states()[p.state]);
}

float AnimatorStateMachine::normalizedTime() const { return static_cast<float>(normalized(current_, current_.time)); }

// Moves one playing state forward and queues the events it passes. Nothing is called here; update
// runs the callbacks once the transitions are settled.
void AnimatorStateMachine::advance(Playing& p, double dt) {
  const auto& s = controller_->states()[p.state];
  double rate = s.speed;
  if (s.speedParameter >= 0) rate *= values_[s.speedParameter].f;
  double prev = p.time;
  // A negative speed parameter plays backwards, but never to before the start.
  double now = std::max(0.0, prev + dt * rate);
  bool fresh = p.fresh;
  p.prevTime = prev;
  p.time = now;
  p.fresh = false;
  // Kept for exitTimeReached, which runs after `fresh` has been cleared.
  p.enteredLastAdvance = fresh;
  // Playing backwards fires nothing. Standing still fires nothing either, except on the first
  // advance, where an event at 0 is still due.
  if (s.events.empty() || now < prev || (now == prev && !fresh)) return;

  // An event fires when the clip's time passes it: once per loop, or once in all for a clip that
  // does not loop. A state's first advance includes its start, so an event at 0 fires on entry.
  const double len = timedLength(s);
  // Loop numbers stay doubles until bounded: a long state on a short clip overflows a long.
  const double firstLoop = std::max(0.0, std::floor(prev / len));
  const double lastLoop = s.loop ? std::floor(now / len) : 0.0;
  // Negative for a non-looping clip already past its first length, and then the loop below does
  // not run. Passes beyond the limit lose their events.
  const long loops = static_cast<long>(std::min(lastLoop - firstLoop, static_cast<double>(kMaxLoopsPerUpdate)));
  for (long n = 0; n <= loops; ++n) {
    const double k = firstLoop + static_cast<double>(n);
    for (const auto& e : s.events) {
      double at = k * len + e.time;
      // After the first advance the start is left out, so an event landing exactly on an update's
      // end does not fire again in the next. With a 1 s loop and an event at 0.4, going from 0.3
      // to 1.5 fires at 0.4 and 1.4.
      bool after = fresh ? at >= prev : at > prev;
      if (after && at <= now) pending_.push_back(&e.op);
    }
  }
}

bool AnimatorStateMachine::exitTimeReached(const AnimatorController::Transition& t, const Playing& p) const {
  if (!t.hasExitTime) return true;
  const auto& s = controller_->states()[p.state];
  double now = normalized(p, p.time);
  if (s.loop && t.exitTime < 1) {
    // Once every loop, in the update that passes the exit fraction.
    double prev = normalized(p, p.prevTime);
    double e = t.exitTime;
    // Time 0 is where the state starts, so no step crosses it; the first advance counts as
    // reaching it.
    if (p.enteredLastAdvance && e == 0) return true;
    // True only when the step crosses the fraction. With e = 0.9, going from 1.85 to 1.95 compares
    // floor(1.05) = 1 with floor(0.95) = 0 and passes; the next step to 2.05 compares 1 with 1 and
    // does not.
    return std::floor(now - e) > std::floor(prev - e);
  }
  // Stays true once reached, so conditions that are met later can still use the transition.
  return now >= t.exitTime;
}

// All conditions must hold, and an empty list passes, leaving the exit time to decide. Triggers
// are only read here, so one that is part of a failed set stays set.
bool AnimatorStateMachine::conditionsMet(const AnimatorController::Transition& t) const {
  const auto& params = controller_->parameters();
  for (const auto& c : t.conditions) {
    const Value& v = values_[c.parameter];
    bool isInt = params[c.parameter].type == Type::Int;
    bool ok = false;
    switch (c.kind) {
      case Kind::Greater:
        ok = isInt ? v.i > c.threshold : v.f > c.threshold;
        break;
      case Kind::Less:
        ok = isInt ? v.i < c.threshold : v.f < c.threshold;
        break;
      case Kind::Equals:
        ok = v.i == c.intValue;
        break;
      case Kind::NotEquals:
        ok = v.i != c.intValue;
        break;
      case Kind::True:
        ok = v.b;
        break;
      case Kind::False:
        ok = !v.b;
        break;
      case Kind::Trigger:
        ok = v.b;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Starts at most one transition, the first that passes. Any-state transitions go first, and their
// exit times are measured on the current state.
bool AnimatorStateMachine::tryTransitions() {
  const auto& all = controller_->transitions();
  for (int idx : controller_->anyStateTransitions()) {
    const auto& t = all[idx];
    if (t.to == current_.state && !t.canTransitionToSelf) continue;
    if (conditionsMet(t) && exitTimeReached(t, current_)) {
      begin(t);
      return true;
    }
  }
  for (int idx : currentState().transitions) {
    const auto& t = all[idx];
    if (conditionsMet(t) && exitTimeReached(t, current_)) {
      begin(t);
      return true;
    }
  }
  return false;
}

void AnimatorStateMachine::begin(const AnimatorController::Transition& t) {
  // Only the triggers this transition tests are used up; others remain set for later.
  for (const auto& c : t.conditions)
    if (c.kind == Kind::Trigger) values_[c.parameter].b = false;
  if (t.duration <= 0) {
    enter(current_, t.to);
    blending_ = false;
    return;
  }
  // current_ stays the source state until the blend ends, so the current state's name and time
  // still describe the source.
  enter(next_, t.to);
  blending_ = true;
  blendElapsed_ = 0;
  blendDuration_ = t.duration;
}

void AnimatorStateMachine::update(float dt) {
  double step = static_cast<double>(dt) * speed;
  // Written this way round so that NaN is refused too. With no time passing, transitions are not
  // tried either, so a trigger set meanwhile waits for the next positive step.
  if (!(step > 0)) return;
  if (blending_) {
    // Both clips run, and both fire their events, while they blend.
    advance(current_, step);
    advance(next_, step);
    blendElapsed_ += step;
    if (blendElapsed_ >= blendDuration_) {
      // next_ has been advancing during the blend, so its time carries over and the clip goes on
      // without a jump.
      current_ = next_;
      blending_ = false;
      // No transition is tried during a blend; checking now lets a trigger set meanwhile act in
      // the same update.
      tryTransitions();
    }
  } else {
    advance(current_, step);
    tryTransitions();
  }

  if (pending_.empty()) return;
  if (!onEvent_) {
    // Dropped so that a callback set later does not receive old events.
    pending_.clear();
    return;
  }
  // The callback may set parameters or swap the controller; keep the event names alive meanwhile.
  auto keep = controller_;
  // A copy, so a callback that replaces onEvent_ does not destroy the function being run.
  auto cb = onEvent_;
  std::vector<const std::string*> fired;
  // Swapping leaves pending_ empty before the first call, so the list being walked cannot change
  // under the loop.
  fired.swap(pending_);
  for (const std::string* op : fired) cb(*op);
  fired.clear();
  if (pending_.empty()) pending_.swap(fired);  // keep the reserved storage for the next update
}

// Jumps without a blend and cancels a running one. Parameters and set triggers are kept, and an
// unknown name changes nothing.
bool AnimatorStateMachine::play(std::string_view stateName) {
  int s = controller_->findState(stateName);
  if (s < 0) return false;
  enter(current_, s);
  blending_ = false;
  return true;
}

}  // namespace prowl
