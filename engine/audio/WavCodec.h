// Reads and writes RIFF WAV files: 16-bit integer or 32-bit float PCM, mono or stereo.
// Files at another sample rate are resampled to the clip rate on load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace prowl {

class WavCodec {
 public:
  enum class Format { Pcm16, Float32 };

  // `source` names the data in error messages; the clip gets `name`.
  static AudioClip decode(const std::vector<std::uint8_t>& bytes, const std::string& name, const std::string& source);
  static AudioClip load(const std::filesystem::path& path);

  static std::vector<std::uint8_t> encode(const AudioClip& clip, Format format = Format::Pcm16);
  static void save(const AudioClip& clip, const std::filesystem::path& path, Format format = Format::Pcm16);
};

}  // namespace prowl
