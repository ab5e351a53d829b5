// Bound operations and run-time listeners for pointer events on a widget: press, release, click,
// start of a drag, each move of a drag and its end, the mouse coming over it and leaving it. A bound operation marked
// dynamic receives the pointer as { pointerId, position, delta, pressPosition }.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Binding.h"
#include "engine/scene/EnumTraits.h"
#include "engine/ui/PointerEventData.h"

namespace prowl {

template <class T>
class RecordBuilder;

enum class EventTriggerType {
  PointerDown,
  PointerUp,
  PointerClick,
  BeginDrag,
  Drag,
  EndDrag,
  PointerEnter,
  PointerExit
};

template <>
struct EnumTraits<EventTriggerType> {
  static constexpr std::pair<EventTriggerType, std::string_view> values[] = {
      {EventTriggerType::PointerDown, "PointerDown"},
      {EventTriggerType::PointerUp, "PointerUp"},
      {EventTriggerType::PointerClick, "PointerClick"},
      {EventTriggerType::BeginDrag, "BeginDrag"},
      {EventTriggerType::Drag, "Drag"},
      {EventTriggerType::EndDrag, "EndDrag"},
      {EventTriggerType::PointerEnter, "PointerEnter"},
      {EventTriggerType::PointerExit, "PointerExit"}};
};

struct EventTriggerEntry {
  static void describe(RecordBuilder<EventTriggerEntry>& r);

  EventTriggerType eventID = EventTriggerType::PointerClick;
  std::vector<Binding> callback;
  std::vector<std::function<void(const PointerEventData&)>> listeners;  // run-time only, not copied
};

class EventTrigger : public Behaviour {
 public:
  static void describe(TypeBuilder<EventTrigger>& t);

  std::vector<EventTriggerEntry> triggers;

  // Appends an entry for `type` with one listener.
  void addListener(EventTriggerType type, std::function<void(const PointerEventData&)> listener);
  bool handles(EventTriggerType type) const;
  bool handlesDrag() const {
    return handles(EventTriggerType::BeginDrag) || handles(EventTriggerType::Drag) ||
           handles(EventTriggerType::EndDrag);
  }
  void raise(EventTriggerType type, const PointerEventData& data);
};

}  // namespace prowl
