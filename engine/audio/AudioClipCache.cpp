// Cache files: a small header (magic, version, key, layout, payload size and checksum) and the
// float samples.
#include "engine/audio/AudioClipCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/AtomicFile.h"

namespace prowl {
namespace {

// Saves clips as a fixed header followed by raw float samples, and hands them back only after the
// header and checksum agree with the file. The key from keyOf goes into both the file name and the
// header. An absent file makes load return nothing and leave the problem text alone, while a
// damaged one also sets it, so a caller can tell a plain miss from damage.
constexpr char kMagic[8] = {'P', 'R', 'W', 'L', 'S', 'N', 'D', 'C'};
constexpr std::uint32_t kVersion = 1;
// Bumped whenever synthesis changes what a recipe sounds like, so old files are not reused.
constexpr std::string_view kSynthesis = "synth-1";
// Sixty seconds of stereo at the mixing rate, with room to spare.
constexpr std::uint64_t kMaxPayload = std::uint64_t{64} << 20;

// Written and read as raw memory, in the machine's own byte order. The fields before payloadSize
// add up to 32 bytes, reserved included, which puts the 64-bit fields on their natural boundary. A
// change of layout needs a new kVersion so that older files are refused.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t channels;
  std::uint64_t key;
  std::uint32_t loop;
  std::uint32_t reserved;
  std::uint64_t payloadSize;
  std::uint64_t checksum;
};

// Passing an earlier result as h continues that hash, as if both blocks were one. The
// multiplication wraps at 64 bits by design of unsigned arithmetic.
std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace

// The synthesiser tag is hashed first and seeds the hash of the text, so a new tag gives the same
// recipe a different key and therefore a different file.
std::uint64_t AudioClipCache::keyOf(std::string_view recipeText) {
  return fnv1a(recipeText.data(), recipeText.size(), fnv1a(kSynthesis.data(), kSynthesis.size()));
}

std::filesystem::path AudioClipCache::fileFor(const std::string& name, std::uint64_t key) const {
  char suffix[24];
  // Sixteen padded hex digits with the dash, extension and terminator take 22 of the 24
  // characters; key 255 gives "-00000000000000ff.pcm".
  std::snprintf(suffix, sizeof suffix, "-%016llx.pcm", static_cast<unsigned long long>(key));
  return folder_ / (name + suffix);
}

std::optional<AudioClip> AudioClipCache::load(const std::string& name, std::uint64_t key, std::string& problem) const {
  const auto path = fileFor(name, key);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  const auto damaged = [&](const char* why) -> std::optional<AudioClip> {
    problem = "ignored damaged sound cache " + path.string() + ": " + why;
    return std::nullopt;
  };
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return damaged("cannot read its size");
  // The first test keeps the unsigned subtraction from wrapping on a file shorter than the header.
  // The second bounds the sample buffer allocated further down.
  if (size < sizeof(Header) || size - sizeof(Header) > kMaxPayload) return damaged("wrong size");
  std::ifstream in(path, std::ios::binary);
  Header h;
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return damaged("cannot read it");
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return damaged("not a sound cache file");
  if (h.version != kVersion) return damaged("written by another version");
  if (h.key != key) return damaged("made for another recipe");
  // Ties the stated payload to the real file size, so a corrupt length cannot cause a huge
  // allocation.
  if (h.payloadSize != size - sizeof(Header) || h.payloadSize % sizeof(float) != 0) return damaged("truncated");
  if (h.channels != 1 && h.channels != 2) return damaged("bad channel count");
  std::vector<float> samples(h.payloadSize / sizeof(float));
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(h.payloadSize)))
    return damaged("cannot read it");
  // The AudioClip constructor throws on a partial frame; testing here turns that into an ordinary
  // damaged result.
  if (samples.size() % h.channels != 0) return damaged("bad sample count");
  if (fnv1a(samples.data(), h.payloadSize) != h.checksum) return damaged("checksum mismatch");
  return AudioClip(name, static_cast<int>(h.channels), samples, h.loop != 0);
}

bool AudioClipCache::store(std::uint64_t key, const AudioClip& clip, std::string& problem) const {
  const auto path = fileFor(clip.name(), key);
  const auto failed = [&](const std::string& why) {
    problem = "cannot write sound cache " + path.string() + ": " + why;
    return false;
  };
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return failed(ec.message());
  // Each float is an exact multiple of 1/32768, so loading converts it back to the same 16-bit
  // value.
  const std::vector<float> samples = clip.floatSamples();
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kVersion;
  h.channels = static_cast<std::uint32_t>(clip.channels());
  h.key = key;
  h.loop = clip.loop() ? 1 : 0;
  h.payloadSize = samples.size() * sizeof(float);
  h.checksum = fnv1a(samples.data(), h.payloadSize);
  const std::string why = writeFileAtomically(path, {{&h, sizeof h}, {samples.data(), h.payloadSize}});
  if (!why.empty()) return failed(why);
  return true;
}

}  // namespace prowl
