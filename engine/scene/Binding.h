// Bound calls that scenes attach to widgets and events: { "target": "#/Obj:Type", "op": "Name", "arg": v }.
// An entry marked "dynamic" receives the raised value (a slider's value) instead of its fixed argument.
#pragma once

#include <algorithm>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/ReadContext.h"

namespace prowl {

class Component;

// A bound call's fixed argument, held apart so that headers with events need no JSON parser.
class BoundArgument {
 public:
  BoundArgument();
  BoundArgument(const BoundArgument& o);
  BoundArgument(BoundArgument&& o) noexcept;
  BoundArgument& operator=(const BoundArgument& o);
  BoundArgument& operator=(BoundArgument&& o) noexcept;
  BoundArgument& operator=(Json v);
  ~BoundArgument();

  const Json& value() const;
  bool isNull() const;

 private:
  std::unique_ptr<Json> value_;  // never empty
};

struct Binding {
  Ref<Component> target;
  std::string op;
  BoundArgument arg;  // null: no argument
  bool dynamic = false;
};

// Runs one bound call; a failure is logged.
void invokeBinding(const Binding& binding, const Json& raised, Log& log);
// Runs each bound call; a failing one is logged and the rest still run.
void invokeBindings(const std::vector<Binding>& bindings, const Json& raised, Log& log);

namespace detail {
// Runs an event's bound entries with the raised value; false as soon as `alive` turns false.
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log);
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, bool raised);
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, int raised);
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, float raised);
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, glm::vec2 raised);
bool raiseBound(const std::vector<Binding>& bound, const bool& alive, Log& log, const std::string& raised);
}  // namespace detail

// A scene-bindable event with run-time listeners.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = int;

  Event() = default;
  // Copies carry the scene's bound entries, not the run-time listeners.
  Event(const Event& o) : bound(o.bound) {}
  Event& operator=(const Event& o) {
    bound = o.bound;
    return *this;
  }
  ~Event() { *alive_ = false; }

  ListenerId addListener(Listener l) {
    listeners_.push_back({++lastId_, std::move(l)});
    return lastId_;
  }
  void removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  // Bound entries first, then listeners; a listener may add or remove listeners while it runs, and
  // a call that destroys the event's owner at once ends the raise.
  void raise(Log& log, Args... args) {
    const std::shared_ptr<bool> alive = alive_;
    if (!detail::raiseBound(bound, *alive, log, args...)) return;
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot) {
      if (!*alive) return;
      const bool stillThere =
          std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& e) { return e.first == id; });
      if (!stillThere) continue;
      try {
        fn(args...);
      } catch (const std::exception& e) {
        log.error(std::string("Exception in an event listener: ") + e.what());
      }
    }
  }

  std::vector<Binding> bound;

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId lastId_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace prowl
