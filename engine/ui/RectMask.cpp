// Rectangular clipping; the ui system applies it while it walks the widget tree.
#include "engine/ui/RectMask.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void RectMask::describe(TypeBuilder<RectMask>& t) { t.name("RectMask"); }

}  // namespace prowl
