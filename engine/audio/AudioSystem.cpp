// The audio service: voices, their volumes and lifetimes, and the backends that hear them.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/JsonReader.h"

namespace prowl {

namespace {
// NaN is tested first because std::clamp would hand it back unchanged.
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void AudioSystem::attach(Engine& engine) {
  engine_ = &engine;
  // Room for the voices and source paths of a busy scene, so playing a sound allocates nothing.
  voices_.reserve(64);
  sourcePath_.reserve(256);
  clips_.setDirectory(engine.assetPath("sounds"));
  if (!engine.dataDir().empty())
    clips_.setCache(engine.dataDir() / "soundcache", [&engine](const std::string& m) { engine.log().error(m); });
}

void AudioSystem::forEachBackend(const auto& f) {
  f(static_cast<AudioBackend&>(recorder_));
  if (output_) f(*output_);
}

void AudioSystem::setOutput(std::unique_ptr<AudioBackend> output) {
  // Only the outgoing device is told to stop; going through forEachBackend would also add to the
  // recorder's stop count. The voices stay in voices_, so their timing carries on.
  if (output_)
    for (const auto& v : voices_) output_->stop(v.id);
  output_ = std::move(output);
  if (output_) output_->setMasterVolume(volume_);
}

void AudioSystem::setVolume(float volume) {
  volume_ = clamp01(volume);
  forEachBackend([&](AudioBackend& b) { b.setMasterVolume(volume_); });
}

float AudioSystem::effectiveVolume(const Voice& v) const {
  float base = 1;
  if (AudioSource* s = v.owner.get()) base = s->volume;
  // The owner's volume is clamped before scaling: volume 1.5 with scale 0.5 gives 0.5, not 0.75.
  // The outer clamp then bounds scales above 1.
  return clamp01(clamp01(base) * v.scale);
}

VoiceId AudioSystem::play(const std::string& clip, float scale, bool loop, bool oneShot, AudioSource* owner) {
  if (shutDown_ || !engine_ || clip.empty()) return 0;
  std::shared_ptr<const AudioClip> data;
  try {
    data = clips_.find(clip);
  } catch (const DataError& e) {
    engine_->log().error(std::string("audio: ") + e.what());
    reported_.insert(clip);
    return 0;
  }
  if (!data) {
    // Once per name: a hub bound to a missing clip would otherwise fill the log every click.
    if (reported_.insert(clip).second)
      engine_->log().error("audio: no clip named '" + clip + "' in " + JsonReader::assetName(clips_.directory()));
    return 0;
  }
  const Time& t = engine_->time();
  // hasOwner is stored apart from the reference so that advance() can tell a voice started without
  // an owner from one whose owner is gone.
  Voice v{nextId_++, Ref<AudioSource>(owner), owner != nullptr, scale, 0, loop, 0};
  v.sent = effectiveVolume(v);
  v.endsAt = t.realtimeSinceStartup + data->length();

  AudioVoice voice;
  voice.id = v.id;
  voice.clip = data;
  voice.volume = v.sent;
  voice.loop = loop;
  voice.oneShot = oneShot;
  // This view points into sourcePath_, which the next pathOf() call overwrites, so a backend that
  // keeps the name has to copy it, as the recorder does.
  voice.source = owner ? pathOf(*owner) : std::string_view();
  voice.frame = t.frameCount;
  voice.time = t.time;
  voice.realtime = t.realtimeSinceStartup;
  voices_.push_back(v);
  forEachBackend([&](AudioBackend& b) { b.play(voice); });
  return voice.id;
}

std::string_view AudioSystem::pathOf(const AudioSource& owner) {
  // The recursion appends ancestors first, giving paths such as "/Hub/Lamp" from the root down.
  const auto append = [this](const auto& self, const Transform& t) -> void {
    if (const Transform* parent = t.parent()) self(self, *parent);
    sourcePath_ += '/';
    sourcePath_ += t.gameObject().name();
  };
  sourcePath_.clear();
  append(append, owner.transform());
  return sourcePath_;
}

void AudioSystem::stop(VoiceId id) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  // An id that is unknown, already stopped or already expired ends here, so backends get no second
  // stop for it.
  if (it == voices_.end()) return;
  voices_.erase(it);
  forEachBackend([&](AudioBackend& b) { b.stop(id); });
}

bool AudioSystem::isPlaying(VoiceId id) const {
  if (!engine_ || id == 0) return false;
  const double now = engine_->time().realtimeSinceStartup;
  // The end time is checked as well as membership, so a clip that has run out reads as finished
  // even before advance() removes its voice.
  for (const auto& v : voices_)
    if (v.id == id) return v.loop || now < v.endsAt;
  return false;
}

void AudioSystem::advance(Engine& engine) {
  // Clips play in real time, whatever the time scale: a paused game still hears its clicks end.
  const double now = engine.time().realtimeSinceStartup;
  // Voices that ran out are dropped without a stop call to the backends; stop() is kept for voices
  // cut short.
  std::erase_if(voices_, [&](const Voice& v) { return !v.loop && now >= v.endsAt; });
  for (auto& v : voices_) {
    // A source destroyed without its hooks running (engine teardown) leaves its voices to us.
    if (v.hasOwner && !v.owner) continue;
    const float vol = effectiveVolume(v);
    // Volumes go out only when they change, which also picks up edits to the owner's volume field
    // made since the last frame.
    if (vol != v.sent) {
      v.sent = vol;
      forEachBackend([&](AudioBackend& b) { b.setVolume(v.id, vol); });
    }
  }
  // Orphans are gathered first because stop() erases from voices_, which would invalidate a loop
  // over it.
  std::vector<VoiceId> orphans;
  for (const auto& v : voices_)
    if (v.hasOwner && !v.owner) orphans.push_back(v.id);
  for (VoiceId id : orphans) stop(id);
}

void AudioSystem::shutdown(Engine&) {
  // The backends are called directly, since stop() would erase from the vector being walked. The
  // output must hear these stops before it is destroyed, and the flag then makes later play()
  // calls return 0.
  for (const auto& v : voices_) forEachBackend([&](AudioBackend& b) { b.stop(v.id); });
  voices_.clear();
  output_.reset();
  shutDown_ = true;
}

}  // namespace prowl
