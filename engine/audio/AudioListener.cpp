// The ears of the scene and the global volume.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Offers the audio system's single volume both on a listener and as a static property. Listeners
// store no value of their own, so a change through one is seen by all. Without an audio system,
// reading gives 1 and writing does nothing.
void AudioListener::describe(TypeBuilder<AudioListener>& t) {
  t.name("AudioListener");
  t.property("volume", &AudioListener::getVolume, &AudioListener::changeVolume);
  t.staticProperty("volume", &AudioListener::volume, &AudioListener::setVolume);
}

float AudioListener::volume(const Engine& engine) {
  const AudioSystem* a = engine.system<AudioSystem>();
  return a ? a->volume() : 1.0f;
}

void AudioListener::setVolume(Engine& engine, float volume) {
  if (AudioSystem* a = engine.system<AudioSystem>()) a->setVolume(volume);
}

float AudioListener::getVolume() const { return volume(engine()); }

void AudioListener::changeVolume(float v) { setVolume(engine(), v); }

}  // namespace prowl
