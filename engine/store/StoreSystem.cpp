// The store as an engine system.
#include "engine/store/StoreSystem.h"

#include "engine/core/Engine.h"

namespace prowl {

void StoreSystem::attach(Engine& engine) {
  // The log outlives the systems, and the store reports from its destructor too (the final save).
  Log* log = &engine.log();
  store_.open(engine.dataDir() / kFileName, [log](std::string message) { log->error(message); });
}

void StoreSystem::endFrame(Engine&) { store_.commit(); }

// Objects destroyed after shutdown may still write; the store's destructor saves those.
void StoreSystem::shutdown(Engine&) { store_.commit(); }

}  // namespace prowl
