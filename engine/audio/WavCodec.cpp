// Reads and writes RIFF WAV files. Chunks other than "fmt " and "data" are skipped; anything that
// cannot be decoded safely (truncated chunks, other encodings) is refused with the reason.
#include "engine/audio/WavCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/DataError.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/JsonReader.h"

namespace prowl {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// WAVE_FORMAT_EXTENSIBLE: the real encoding sits further into the fmt chunk, so decode swaps this
// value for the one found there before it judges the format.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV fields are little-endian. Building them from single bytes gives the same value on any host
// and needs no alignment, so p may point anywhere in the file.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80 or
// more would be shifted into the sign bit.
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
// Writes exactly four characters without a terminator, so tag must hold at least four; "fmt "
// needs its trailing space.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

[[noreturn]] void refuse(const std::string& source, const std::string& place, const std::string& expected) {
  throw DataError(source, place, expected);
}

// Linear interpolation between neighbouring frames, with each channel handled separately in the
// interleaved data. The ratio is input frames per output frame: at 0.5, 100 frames become 200, and
// output frame 3 reads position 1.5, halfway between input frames 1 and 2.
std::vector<float> resample(const std::vector<float>& in, int channels, std::uint32_t rate) {
  const std::size_t inFrames = in.size() / channels;
  if (inFrames == 0) return {};
  const double ratio = static_cast<double>(rate) / AudioClip::kSampleRate;
  const auto outFrames = static_cast<std::size_t>(std::llround(inFrames / ratio));
  std::vector<float> out(outFrames * channels);
  for (std::size_t f = 0; f < outFrames; ++f) {
    const double pos = f * ratio;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    // The last positions can fall beyond the final input frame. Clamping both neighbours to it
    // holds the final value instead of reading past the buffer: with 100 frames and position 99.5,
    // both are frame 99.
    const std::size_t j = std::min(i + 1, inFrames - 1);
    for (int c = 0; c < channels; ++c) {
      const float a = in[std::min(i, inFrames - 1) * channels + c];
      const float b = in[j * channels + c];
      out[f * channels + c] = static_cast<float>(a + (b - a) * frac);
    }
  }
  return out;
}

}  // namespace

AudioClip WavCodec::decode(const std::vector<std::uint8_t>& bytes, const std::string& name, const std::string& source) {
  // The length test comes first, so the comparisons stay inside the buffer. Bytes 4 to 7, the RIFF
  // size, are not consulted; the chunk walk is bounded by the real byte count.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    refuse(source, "header", "a RIFF/WAVE header");

  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  // Points into bytes rather than copying. Samples are converted only after the walk, so the data
  // chunk may come before the fmt chunk; if either is repeated, the last one wins.
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;

  std::size_t pos = 12;
  // Needs a whole 8-byte chunk header; fewer bytes left over at the end are ignored.
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::uint32_t size = u32(chunk + 4);
    // The loop condition guarantees pos + 8 fits, so the subtraction cannot wrap, and a huge
    // declared size is compared without being added to anything.
    if (size > bytes.size() - pos - 8)
      refuse(source, "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "'",
             "a chunk that ends inside the file (it is truncated)");
    const std::uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) refuse(source, "fmt chunk", "at least 16 bytes");
      format = u16(body);
      channels = u16(body + 2);
      rate = u32(body + 4);
      bits = u16(body + 14);
      if (format == kFormatExtensible) {
        if (size < 40) refuse(source, "fmt chunk", "at least 40 bytes for the extensible format");
        format = u16(body + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = body;
      dataSize = size;
    }
    // A 5-byte chunk advances 14 bytes: header, body and one pad byte. If the pad after the last
    // chunk is absent, pos lands one past the end and the loop simply stops.
    pos += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) refuse(source, "fmt chunk", "a format chunk");
  if (!data) refuse(source, "data chunk", "a data chunk");
  // Also keeps zero out of the frame size that dataSize is divided by below.
  if (channels != 1 && channels != 2)
    refuse(source, "fmt chunk", "1 or 2 channels (found " + std::to_string(channels) + ")");
  // The lower bound rules out division by zero in the duration and limits how far resampling can
  // multiply the frame count.
  if (rate < 1000 || rate > 384000)
    refuse(source, "fmt chunk", "a sample rate from 1000 to 384000 Hz (found " + std::to_string(rate) + ")");
  const bool pcm16 = format == kFormatPcm && bits == 16;
  const bool float32 = format == kFormatFloat && bits == 32;
  if (!pcm16 && !float32)
    refuse(source, "fmt chunk",
           "16-bit integer or 32-bit float samples (found format " + std::to_string(format) + " with " +
               std::to_string(bits) + " bits)");

  const std::size_t bytesPerFrame = channels * (bits / 8);
  // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a
  // frame, give 2 frames. An empty data chunk gives an empty clip.
  const std::size_t frames = dataSize / bytesPerFrame;
  // Checked before anything is allocated: a low rate grows many times over when resampled.
  const double seconds = static_cast<double>(frames) / rate;
  if (seconds > limits::kMaxSoundSeconds)
    refuse(source, "data chunk",
           "at most " + std::to_string(static_cast<int>(limits::kMaxSoundSeconds)) + " s of sound (this holds " +
               std::to_string(static_cast<long>(seconds)) + " s)");
  std::vector<float> samples(frames * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::uint8_t* p = data + i * (bits / 8);
    if (pcm16) {
      // The cast to a signed type restores negative values. Dividing by 32768 maps -32768 to -1
      // and 16384 to 0.5, while the top value, 32767, stays just below 1.
      samples[i] = static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
    } else {
      const std::uint32_t raw = u32(p);
      float f;
      std::memcpy(&f, &raw, 4);
      // NaN or infinite samples would poison the mixer; treat them as silence.
      samples[i] = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
  }
  // Runs after clamping; interpolated values lie between their neighbours, so the result stays
  // within [-1, 1].
  if (rate != AudioClip::kSampleRate) samples = resample(samples, channels, rate);
  return AudioClip(name, channels, std::move(samples));
}

AudioClip WavCodec::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(JsonReader::assetName(path), "", "a readable WAV file");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes, path.stem().string(), JsonReader::assetName(path));
}

// Builds the whole file in memory. The sizes are worked out first because both headers precede the
// samples, and the clip's own rate is written, so decoding the result needs no resampling.
std::vector<std::uint8_t> WavCodec::encode(const AudioClip& clip, Format format) {
  const std::uint16_t bits = format == Format::Pcm16 ? 16 : 32;
  const auto channels = static_cast<std::uint16_t>(clip.channels());
  const auto dataSize = static_cast<std::uint32_t>(clip.pcm().size() * (bits / 8));
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
  // data header make 36, plus the samples.
  put32(out, 36 + dataSize + (dataSize & 1));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, format == Format::Pcm16 ? kFormatPcm : kFormatFloat);
  put16(out, channels);
  put32(out, AudioClip::kSampleRate);
  // Bytes per second, followed by bytes per frame: 16-bit stereo has 4 bytes a frame, so the first
  // is four times the sample rate.
  put32(out, AudioClip::kSampleRate * channels * (bits / 8));
  put16(out, static_cast<std::uint16_t>(channels * (bits / 8)));
  put16(out, bits);
  putTag(out, "data");
  put32(out, dataSize);
  for (std::int16_t s : clip.pcm()) {
    if (format == Format::Pcm16) {
      put16(out, static_cast<std::uint16_t>(s));
    } else {
      const float c = static_cast<float>(s) / AudioClip::kFullScale;
      std::uint32_t raw;
      std::memcpy(&raw, &c, 4);
      put32(out, raw);
    }
  }
  if (dataSize & 1) out.push_back(0);
  return out;
}

// Encoding finishes before the file is opened, because opening truncates whatever stood there; an
// exception from encode leaves the old file untouched.
void WavCodec::save(const AudioClip& clip, const std::filesystem::path& path, Format format) {
  const auto bytes = encode(clip, format);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": write failed");
}

}  // namespace prowl
