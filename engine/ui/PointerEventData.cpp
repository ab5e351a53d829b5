// Pointer events as data for bound operations.
#include "engine/ui/PointerEventData.h"

#include <nlohmann/json.hpp>

namespace prowl {

Json PointerEventData::toJson() const {
  return Json{{"pointerId", pointerId},
              {"position", {position.x, position.y}},
              {"delta", {delta.x, delta.y}},
              {"pressPosition", {pressPosition.x, pressPosition.y}}};
}

}  // namespace prowl
