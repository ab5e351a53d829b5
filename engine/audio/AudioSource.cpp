// A sound emitter on an object: own clip plus overlapping one-shots, silent while disabled.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.name("AudioSource");
  t.field("clip", &AudioSource::clip);
  t.field("loop", &AudioSource::loop);
  t.field("volume", &AudioSource::volume);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.property("isPlaying", &AudioSource::isPlaying);
  t.op("play", &AudioSource::play);
  t.op("stop", &AudioSource::stop);
  t.op("playOneShot", [](AudioSource& s, std::string clip, float scale) { s.playOneShot(clip, scale); });
  t.check([](AudioSource& s, const ReadContext& where) { checkClip(s.clip, where.at("clip")); });
}

void AudioSource::checkClip(const std::string& name, const ReadContext& where) {
  if (name.empty() || !where.engine) return;
  auto* audio = where.engine->system<AudioSystem>();
  if (!audio) return;
  if (!AudioClipLibrary::isValidName(name) || !audio->clips().exists(name))
    where.fail("a sound of assets/sounds (" + name + " is not one)");
  // A recipe that cannot be built throws its own DataError.
  if (auto clip = audio->clips().find(name))
    where.addToTotal("seconds of sound", static_cast<double>(clip->frameCount()) / AudioClip::kSampleRate,
                     limits::kMaxSoundSecondsPerFile, name);
}

AudioSystem* AudioSource::audio() const { return engine().system<AudioSystem>(); }

void AudioSource::play() {
  AudioSystem* a = audio();
  if (!a || !isActiveAndEnabled()) return;
  if (voice_) a->stop(voice_);
  voice_ = a->play(clip, 1.0f, loop, false, this);
}

void AudioSource::stop() { stopAll(); }

bool AudioSource::isPlaying() const {
  AudioSystem* a = audio();
  return a && voice_ && a->isPlaying(voice_);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  AudioSystem* a = audio();
  if (!a || !isActiveAndEnabled()) return;
  // Forget one-shots that have ended so the list stays short on a busy source.
  std::erase_if(oneShots_, [&](VoiceId v) { return !a->isPlaying(v); });
  if (VoiceId v = a->play(clipName, std::max(0.0f, volumeScale), false, true, this)) oneShots_.push_back(v);
}

void AudioSource::onEnable() {
  // Room for the overlapping one-shots of a busy source, so the first bite of a hunt costs no allocation.
  oneShots_.reserve(kOneShotRoom);
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stopAll(); }

void AudioSource::onDestroy() { stopAll(); }

void AudioSource::stopAll() {
  AudioSystem* a = audio();
  if (a) {
    if (voice_) a->stop(voice_);
    for (VoiceId v : oneShots_) a->stop(v);
  }
  voice_ = 0;
  oneShots_.clear();
}

}  // namespace prowl
