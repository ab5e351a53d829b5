// Animator controller data and lookups.
#include "engine/anim/AnimatorController.h"

#include <utility>

namespace prowl {

// Holds the lookups over an animator controller's data. The constructor takes the finished lists
// and sorts the transitions by source, giving each state and the any-state group a list of indices
// into transitions_. The find methods scan from the front and return an index, or -1 when nothing
// matches.
const char* toString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

int32_t AnimatorController::stringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned char keeps values above 127 from sign-extending before the XOR.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

AnimatorController::AnimatorController(std::string name, std::vector<Parameter> parameters, std::vector<State> states,
                                       std::vector<Transition> transitions, int defaultState)
    : name_(std::move(name)),
      parameters_(std::move(parameters)),
      states_(std::move(states)),
      transitions_(std::move(transitions)),
      defaultState_(defaultState) {
  // Any indices passed in with the states are dropped, because the loop below rebuilds them.
  for (auto& s : states_) s.transitions.clear();
  for (int i = 0; i < static_cast<int>(transitions_.size()); ++i) {
    const Transition& t = transitions_[i];
    // t.from must be kAnyState or a valid state index, since it is used here unchecked.
    if (t.from == kAnyState)
      anyState_.push_back(i);
    else
      states_[t.from].transitions.push_back(i);
  }
}

int AnimatorController::findParameter(int32_t id) const {
  for (int i = 0; i < static_cast<int>(parameters_.size()); ++i)
    if (parameters_[i].id == id) return i;
  return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
  int i = findParameter(stringToHash(name));
  return i >= 0 && parameters_[i].name == name ? i : -1;
}

int AnimatorController::findState(std::string_view name) const {
  for (int i = 0; i < static_cast<int>(states_.size()); ++i)
    if (states_[i].name == name) return i;
  return -1;
}

}  // namespace prowl
