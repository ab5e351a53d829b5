// The running state of one animator controller: parameter values, the current state and the blend
// toward the next one. Knows nothing of objects; the Animator component drives it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace prowl {

enum class AnimatorParamStatus { Ok, Missing, WrongType };

class AnimatorStateMachine {
 public:
  // Called after an update for every clip event it passed, in the order they were passed.
  using EventCallback = std::function<void(const std::string& op)>;

  explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& controller() const { return *controller_; }
  const std::shared_ptr<const AnimatorController>& controllerPtr() const { return controller_; }

  // Back to the default state with every parameter at its default.
  void reset();

  // A trigger stays set until a transition that tests it fires. setBool on a trigger sets or resets it.
  AnimatorParamStatus setFloat(int32_t id, float value);
  AnimatorParamStatus setInt(int32_t id, int value);
  AnimatorParamStatus setBool(int32_t id, bool value);
  AnimatorParamStatus setTrigger(int32_t id);
  AnimatorParamStatus resetTrigger(int32_t id);
  AnimatorParamStatus setFloat(std::string_view name, float value);
  AnimatorParamStatus setInt(std::string_view name, int value);
  AnimatorParamStatus setBool(std::string_view name, bool value);
  AnimatorParamStatus setTrigger(std::string_view name);
  AnimatorParamStatus resetTrigger(std::string_view name);

  // `out` is left alone unless the status is Ok. getBool reads triggers as well.
  AnimatorParamStatus getFloat(int32_t id, float& out) const;
  AnimatorParamStatus getInt(int32_t id, int& out) const;
  AnimatorParamStatus getBool(int32_t id, bool& out) const;
  AnimatorParamStatus getFloat(std::string_view name, float& out) const;
  AnimatorParamStatus getInt(std::string_view name, int& out) const;
  AnimatorParamStatus getBool(std::string_view name, bool& out) const;

  // Advances by dt seconds (scaled by `speed`); nothing at all happens for dt <= 0. A transition
  // fires at most once per update; its destination is current at once when it has no blend,
  // otherwise once the blend is over (the source stays current while they blend).
  void update(float dt);

  // Jumps straight to a state, dropping any blend. False when there is no such state.
  bool play(std::string_view stateName);

  const AnimatorController::State& currentState() const;
  const std::string& currentStateName() const { return currentState().name; }
  bool isName(std::string_view name) const { return currentState().name == name; }
  float currentClipLength() const { return currentState().length; }
  // Time in the current state over its clip length: 1.5 is halfway through the second loop.
  float normalizedTime() const;
  bool isInTransition() const { return blending_; }
  const std::string& nextStateName() const;  // empty unless blending
  float blendWeight() const;                 // 0 at the start of a blend, toward 1 at its end

  float speed = 1;
  void setEventCallback(EventCallback cb) { onEvent_ = std::move(cb); }

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = 0;
    double time = 0;      // seconds into the state, unwrapped across loops
    double prevTime = 0;  // before the last advance
    bool fresh = true;    // not yet advanced since it was entered
    bool enteredLastAdvance = false;
  };

  AnimatorParamStatus check(int index, AnimatorParameterType want) const;
  void advance(Playing& p, double dt);
  double normalized(const Playing& p, double time) const;
  bool exitTimeReached(const AnimatorController::Transition& t, const Playing& p) const;
  bool conditionsMet(const AnimatorController::Transition& t) const;
  bool tryTransitions();
  void begin(const AnimatorController::Transition& t);
  void enter(Playing& p, int state);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  Playing current_;
  Playing next_;
  bool blending_ = false;
  double blendElapsed_ = 0;
  double blendDuration_ = 0;
  std::vector<const std::string*> pending_;  // clip events passed during this update
  EventCallback onEvent_;
};

}  // namespace prowl
