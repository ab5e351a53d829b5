// The animation state machine on an object: a controller from assets/animators, its parameters,
// the current state of its (single) layer, and clip events called on the object's components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class AnimationSystem;

class Animator : public Behaviour {
 public:
  static void describe(TypeBuilder<Animator>& t);
  ~Animator() override;

  // Parameter ids: hash a name once, then write by id every frame.
  static int32_t stringToHash(std::string_view name) { return AnimatorController::stringToHash(name); }

  std::string controller;           // name of assets/animators/<controller>.json; loaded at awake or when changed
  float speed = 1;                  // multiplies the time the animator advances by
  bool keepStateOnDisable = false;  // otherwise re-enabling starts over from the default state

  // An unknown parameter or a wrong type writes one error line per parameter and changes nothing.
  void setFloat(std::string_view name, float value);
  void setFloat(int32_t id, float value);
  void setInt(std::string_view name, int value);
  void setInt(int32_t id, int value);
  void setBool(std::string_view name, bool value);
  void setBool(int32_t id, bool value);
  void setTrigger(std::string_view name);
  void setTrigger(int32_t id);
  void resetTrigger(std::string_view name);
  void resetTrigger(int32_t id);
  // 0 / false for an unknown parameter (with the same one error line).
  float getFloat(std::string_view name) const;
  float getFloat(int32_t id) const;
  int getInt(std::string_view name) const;
  int getInt(int32_t id) const;
  bool getBool(std::string_view name) const;
  bool getBool(int32_t id) const;

  // The first layer. Without a controller: no name, length 0.
  const std::string& currentStateName() const;
  bool isName(std::string_view stateName) const;
  float currentClipLength() const;
  float normalizedTime() const;
  bool isInTransition() const;
  void play(std::string_view stateName);

  bool hasController() const { return machine_ != nullptr; }
  AnimatorStateMachine* stateMachine() { return machine_.get(); }
  // Loads `name` now; a missing or bad controller leaves none and writes the reason to the log.
  void setController(std::string name);

  // Frame step 7, from the animation system.
  void advance(float dt);

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void ensureLoaded();
  void report(AnimatorParamStatus status, std::string_view name, int32_t id) const;
  void check(AnimatorParamStatus status, std::string_view name) const;
  void check(AnimatorParamStatus status, int32_t id) const;
  void dispatch(const std::string& op);
  void unregister();

  std::unique_ptr<AnimatorStateMachine> machine_;
  std::unique_ptr<AnimatorStateMachine> retired_;  // replaced during its own update; freed after it
  bool updating_ = false;
  std::string loaded_;  // the controller name last tried
  bool tried_ = false;
  bool disabledOnce_ = false;
  AnimationSystem* system_ = nullptr;      // while registered
  mutable std::vector<int32_t> reported_;  // parameters already complained about
  std::vector<std::string> silentOps_;     // clip events already reported as having no receiver
};

}  // namespace prowl
