// The ears of the scene, usually on the main camera; its volume is the one global volume, 0..1.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Engine;

class AudioListener : public Behaviour {
 public:
  static void describe(TypeBuilder<AudioListener>& t);

  // The global volume (clamped to [0, 1]); 1 when the audio system is not installed.
  static float volume(const Engine& engine);
  static void setVolume(Engine& engine, float volume);

  float getVolume() const;
  void changeVolume(float volume);
};

}  // namespace prowl
