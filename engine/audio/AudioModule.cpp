// Installs the audio module: its component types and the audio system.
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace prowl {

void installAudio(Engine& engine) {
  engine.types().add<AudioSource>();
  engine.types().add<AudioListener>();
  if (!engine.system<AudioSystem>()) engine.addSystem<AudioSystem>();
}

}  // namespace prowl
