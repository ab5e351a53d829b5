// Event triggers.
#include "engine/ui/EventTrigger.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void EventTriggerEntry::describe(RecordBuilder<EventTriggerEntry>& r) {
  r.field("eventID", &EventTriggerEntry::eventID);
  r.field("callback", &EventTriggerEntry::callback);
}

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
  t.name("EventTrigger");
  t.field("triggers", &EventTrigger::triggers);
}

// Each call adds an entry of its own, even for a type already present, so listeners run in the
// order they were added.
void EventTrigger::addListener(EventTriggerType type, std::function<void(const PointerEventData&)> listener) {
  EventTriggerEntry e;
  e.eventID = type;
  e.listeners.push_back(std::move(listener));
  triggers.push_back(std::move(e));
}

bool EventTrigger::handles(EventTriggerType type) const {
  for (const auto& e : triggers)
    if (e.eventID == type) return true;
  return false;
}

void EventTrigger::raise(EventTriggerType type, const PointerEventData& data) {
  Log& log = engine().log();
  // Built once, so each matching entry's bindings get the same values; listeners take the struct
  // itself.
  const Json raised = data.toJson();
  // Entries added by a listener while this runs wait for the next event.
  const std::size_t count = triggers.size();
  // The second bound ends the loop if a listener shrinks the list: with 3 entries cut to 1 during
  // i = 0, it stops at i = 1.
  for (std::size_t i = 0; i < count && i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    invokeBindings(triggers[i].callback, raised, log);
    // Iterates a copy, because a listener calling addListener can reallocate triggers and move the
    // entry it belongs to.
    auto listeners = triggers[i].listeners;
    for (auto& l : listeners) {
      try {
        l(data);
      } catch (const std::exception& e) {
        log.error(std::string("Exception in an event trigger listener on ") + gameObject().path() + ": " + e.what());
      }
    }
  }
}

}  // namespace prowl
