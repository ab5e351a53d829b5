// Animator controller data: parameters, one layer of states with their clips, and the transitions
// between them. Immutable once loaded and shared by every animator that uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace prowl {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionKind { Greater, Less, Equals, NotEquals, True, False, Trigger };

const char* toString(AnimatorParameterType type);

class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    int32_t id = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
  };

  struct ClipEvent {
    float time = 0;  // seconds into the clip
    std::string op;  // operation called by name on the object's components
  };

  struct State {
    std::string name;
    std::string clip;  // empty: a state without a clip (no length, no events)
    float length = 0;  // clip length in seconds
    bool loop = false;
    float speed = 1;
    int speedParameter = -1;        // index of a float parameter multiplying the speed, or -1
    std::vector<ClipEvent> events;  // sorted by time
    std::vector<int> transitions;   // indices into transitions(), in file order
  };

  struct Condition {
    int parameter = 0;  // index into parameters()
    AnimatorConditionKind kind = AnimatorConditionKind::Trigger;
    float threshold = 0;  // greater / less
    int intValue = 0;     // equals / notEquals
  };

  struct Transition {
    int from = kAnyState;
    int to = 0;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalised time of the source state
    float duration = 0;                // blend seconds
    bool canTransitionToSelf = false;  // any-state transitions only
  };

  static constexpr int kAnyState = -1;

  // Stable id of a parameter (or state) name: 32-bit FNV-1a of its bytes.
  static int32_t stringToHash(std::string_view name);

  AnimatorController() = default;
  AnimatorController(std::string name, std::vector<Parameter> parameters, std::vector<State> states,
                     std::vector<Transition> transitions, int defaultState);

  const std::string& name() const { return name_; }
  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<State>& states() const { return states_; }
  const std::vector<Transition>& transitions() const { return transitions_; }
  const std::vector<int>& anyStateTransitions() const { return anyState_; }
  int defaultState() const { return defaultState_; }

  int findParameter(int32_t id) const;  // -1 when absent
  int findParameter(std::string_view name) const;
  int findState(std::string_view name) const;

 private:
  std::string name_;
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<int> anyState_;
  int defaultState_ = 0;
};

}  // namespace prowl
