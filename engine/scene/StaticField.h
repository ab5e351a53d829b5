// A value that belongs to a component type rather than to one component (a mode chosen in the
// menu, the global listener volume): automation reads and writes it by type and name.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/ReadContext.h"

namespace prowl {

class Engine;

struct StaticFieldInfo {
  std::string name;
  std::function<Json(Engine&)> get;
  std::function<void(Engine&, const Json&, const ReadContext&)> set;  // empty when read-only
};

}  // namespace prowl
