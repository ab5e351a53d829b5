// The window's audio device over SDL2_mixer. Clips are converted once to the device's format and
// kept as chunks; the mixer thread only ever reads buffers that live as long as this object.
#include "engine/render/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace prowl {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Sound libraries print every driver they fail to open straight to the error stream (a machine
// without a sound card gets a screenful); while the device is opened those lines are dropped, and
// the outcome is told once in the log.
class QuietErrorStream {
 public:
  QuietErrorStream() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietErrorStream() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietErrorStream(const QuietErrorStream&) = delete;
  QuietErrorStream& operator=(const QuietErrorStream&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

struct MixerAudio::Impl {
  struct Chunk {
    std::shared_ptr<const AudioClip> clip;  // keeps the clip (and so the key and its samples) alive
    std::vector<Uint8> data;                // the converted samples; empty when the clip's own serve
    Mix_Chunk* chunk = nullptr;
  };
  struct Playing {
    int channel;
    float volume;
  };

  Log* log = nullptr;
  bool open = false;
  int freq = 0;
  Uint16 format = 0;
  int channels = 0;
  float master = 1;
  std::map<const AudioClip*, Chunk> chunks;
  std::vector<VoiceId> channelVoice;  // which voice each mixer channel last played
  std::map<VoiceId, Playing> voices;

  void report(const std::string& text) {
    if (log) log->error("audio device: " + text);
  }

  Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = chunks.find(clip.get()); it != chunks.end()) return it->second.chunk;
    SDL_AudioCVT cvt;
    const int made = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), AudioClip::kSampleRate,
                                       format, static_cast<Uint8>(channels), freq);
    if (made < 0) {
      report("cannot convert clip '" + clip->name() + "': " + SDL_GetError());
      return nullptr;
    }
    Chunk c;
    c.clip = clip;
    const auto bytes = clip->pcm().size() * sizeof(std::int16_t);
    // A clip already in the device's format plays from its own samples, which the mixer only reads.
    Uint8* samples = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->pcm().data()));
    Uint32 length = static_cast<Uint32>(bytes);
    if (made > 0) {
      cvt.len = static_cast<int>(bytes);
      c.data.resize(std::max<std::size_t>(1, bytes * static_cast<std::size_t>(cvt.len_mult)));
      std::memcpy(c.data.data(), samples, bytes);
      cvt.buf = c.data.data();
      if (SDL_ConvertAudio(&cvt) < 0) {
        report("cannot convert clip '" + clip->name() + "': " + SDL_GetError());
        return nullptr;
      }
      c.data.resize(static_cast<std::size_t>(cvt.len_cvt));
      c.data.shrink_to_fit();
      samples = c.data.data();
      length = static_cast<Uint32>(cvt.len_cvt);
    }
    c.chunk = Mix_QuickLoad_RAW(samples, length);
    if (!c.chunk) {
      report("cannot load clip '" + clip->name() + "': " + Mix_GetError());
      return nullptr;
    }
    Mix_Chunk* out = c.chunk;
    chunks.emplace(clip.get(), std::move(c));
    return out;
  }

  int freeChannel() {
    for (int ch = 0; ch < static_cast<int>(channelVoice.size()); ++ch)
      if (!Mix_Playing(ch)) return ch;
    if (channelVoice.size() >= static_cast<std::size_t>(kMaxChannels)) return -1;
    const int first = static_cast<int>(channelVoice.size());
    const int grown = std::min(kMaxChannels, first * 2);
    Mix_AllocateChannels(grown);
    channelVoice.resize(static_cast<std::size_t>(grown), 0);
    return first;
  }

  void apply(int channel, float volume) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume * master, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }

  // The voice that `id` names, if its channel has not been handed to another voice since.
  const Playing* live(VoiceId id) const {
    auto it = voices.find(id);
    if (it == voices.end() || channelVoice[static_cast<std::size_t>(it->second.channel)] != id) return nullptr;
    return &it->second;
  }
};

MixerAudio::MixerAudio(Log* log) : impl_(std::make_unique<Impl>()) {
  impl_->log = log;
  std::string failure;
  {
    QuietErrorStream quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = SDL_GetError();
    } else if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
      failure = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!failure.empty()) {
    // A machine without sound plays on in silence: worth one line, not an error.
    if (log) log->info("No sound device (" + failure + "): the game plays in silence");
    return;
  }
  Mix_QuerySpec(&impl_->freq, &impl_->format, &impl_->channels);
  Mix_AllocateChannels(kFirstChannels);
  impl_->channelVoice.assign(kFirstChannels, 0);
  impl_->open = true;
}

MixerAudio::~MixerAudio() {
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : impl_->chunks) Mix_FreeChunk(c.chunk);  // quick-loaded: frees the header only
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::isOpen() const { return impl_->open; }

void MixerAudio::play(const AudioVoice& voice) {
  if (!impl_->open || !voice.clip || voice.clip->frameCount() == 0) return;
  Mix_Chunk* chunk = impl_->chunkFor(voice.clip);
  if (!chunk) return;
  const int ch = impl_->freeChannel();
  if (ch < 0) return;  // 256 sounds at once: the newest is the one dropped
  std::erase_if(impl_->voices, [&](const auto& v) { return v.second.channel == ch; });
  impl_->apply(ch, voice.volume);
  if (Mix_PlayChannel(ch, chunk, voice.loop ? -1 : 0) < 0) {
    impl_->report(std::string("cannot play '") + voice.clip->name() + "': " + Mix_GetError());
    return;
  }
  impl_->channelVoice[static_cast<std::size_t>(ch)] = voice.id;
  impl_->voices[voice.id] = {ch, voice.volume};
}

void MixerAudio::stop(VoiceId id) {
  if (!impl_->open) return;
  if (const auto* p = impl_->live(id)) Mix_HaltChannel(p->channel);
  impl_->voices.erase(id);
}

void MixerAudio::setVolume(VoiceId id, float volume) {
  if (!impl_->open) return;
  auto it = impl_->voices.find(id);
  if (it == impl_->voices.end() || !impl_->live(id)) return;
  it->second.volume = volume;
  impl_->apply(it->second.channel, volume);
}

void MixerAudio::setMasterVolume(float volume) {
  impl_->master = std::clamp(volume, 0.0f, 1.0f);
  if (!impl_->open) return;
  for (const auto& [id, p] : impl_->voices)
    if (impl_->live(id)) impl_->apply(p.channel, p.volume);
}

}  // namespace prowl
