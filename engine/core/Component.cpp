// Component accessors.
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace prowl {

// World and engine are reached through the owning object, so the accessors need object_ set; a
// component counts as active only if its object is too.
Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
Engine& Component::engine() const { return object_->world().engine(); }
bool Component::isActiveAndEnabled() const { return object_->activeInHierarchy() && isEnabled(); }

}  // namespace prowl
