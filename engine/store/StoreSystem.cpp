// The store as an engine system.
#include "engine/store/StoreSystem.h"

#include "engine/core/Engine.h"

namespace prowl {

void StoreSystem::attach(Engine& engine) {
  // The log outlives the systems, and the store reports from its destructor too (the final save).
  Log* log = &engine.log();
  store_.open(engine.dataDir() / kFileName, [log](std::string message) { log->error(message); });
  lastCheckpoint_ = engine.time().realtimeSinceStartup;
}

void StoreSystem::checkpoint(Engine& engine) {
  lastCheckpoint_ = engine.time().realtimeSinceStartup;
  if (store_.checkpoint()) ++checkpoints_;
}

void StoreSystem::endFrame(Engine& engine) {
  store_.commit();
  if (store_.hasUncheckpointedCommits() && engine.time().realtimeSinceStartup - lastCheckpoint_ >= checkpointInterval)
    checkpoint(engine);
}

// A load is a pause the player already waits through.
void StoreSystem::sceneLoaded(Engine& engine, Scene&) {
  if (store_.hasUncheckpointedCommits() || store_.hasPendingChanges()) checkpoint(engine);
}

// Objects destroyed after shutdown may still write; the store's destructor saves those.
void StoreSystem::shutdown(Engine& engine) { checkpoint(engine); }

}  // namespace prowl
