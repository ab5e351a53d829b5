// Bound calls that scenes attach to widgets and events: { "target": "#/Obj:Type", "op": "Name", "arg": v }.
// An entry marked "dynamic" receives the raised value (a slider's value) instead of its fixed argument.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldCodec.h"

namespace prowl {

class Component;

struct Binding {
  Ref<Component> target;
  std::string op;
  Json arg;  // null: no argument
  bool dynamic = false;
};

template <>
struct FieldCodec<Binding> {
  static Json write(const Binding& b);
  static void read(const Json& j, Binding& b, const ReadContext& c);
  static void copy(const Binding& s, Binding& d, const CopyContext& cc);
};

// Runs one bound call; a failure is logged.
void invokeBinding(const Binding& binding, const Json& raised, Log& log);
// Runs each bound call; a failing one is logged and the rest still run.
void invokeBindings(const std::vector<Binding>& bindings, const Json& raised, Log& log);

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
    Json raised = nullptr;
    if constexpr (sizeof...(Args) == 1) raised = FieldCodec<std::decay_t<Args>...>::write(args...);
    for (std::size_t i = 0; i < bound.size(); ++i) {
      invokeBinding(bound[i], raised, log);
      if (!*alive) return;
    }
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

template <class... Args>
struct FieldCodec<Event<Args...>> {
  static Json write(const Event<Args...>& e) { return FieldCodec<std::vector<Binding>>::write(e.bound); }
  static void read(const Json& j, Event<Args...>& e, const ReadContext& c) {
    FieldCodec<std::vector<Binding>>::read(j, e.bound, c);
  }
  static void copy(const Event<Args...>& s, Event<Args...>& d, const CopyContext& cc) {
    FieldCodec<std::vector<Binding>>::copy(s.bound, d.bound, cc);
  }
};

}  // namespace prowl
