// WAV files: a hand-written file loads with the right samples, clips survive a save and load in
// both sample formats, other rates are resampled and damaged files are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/WavCodec.h"
#include "engine/core/DataError.h"

namespace prowl {
namespace {

struct Bytes {
  std::vector<std::uint8_t> b;
  Bytes& tag(const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    return *this;
  }
  Bytes& u16(std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
    return *this;
  }
  Bytes& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
    return *this;
  }
};

// A RIFF file written field by field: fmt, an odd-sized chunk the reader must skip with its pad
// byte, then the data.
std::vector<std::uint8_t> handMadeWav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate,
                                      std::uint16_t bits, const std::vector<std::uint8_t>& data) {
  Bytes w;
  w.tag("RIFF").u32(0).tag("WAVE");
  w.tag("fmt ").u32(16).u16(format).u16(channels).u32(rate);
  w.u32(rate * channels * bits / 8).u16(channels * bits / 8).u16(bits);
  w.tag("LIST").u32(3);
  for (std::uint8_t c : {'a', 'b', 'c', '\0'}) w.b.push_back(c);
  w.tag("data").u32(static_cast<std::uint32_t>(data.size()));
  w.b.insert(w.b.end(), data.begin(), data.end());
  const auto riff = static_cast<std::uint32_t>(w.b.size() - 8);
  for (int i = 0; i < 4; ++i) w.b[4 + i] = (riff >> (8 * i)) & 0xFF;
  return w.b;
}

std::filesystem::path writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(WavCodec, LoadsAHandWrittenStereo16BitFile) {
  // Frames: (16384, -32768), (32767, 0).
  Bytes d;
  d.u16(16384).u16(0x8000).u16(32767).u16(0);
  const auto path = writeFile("prowl_hand.wav", handMadeWav(1, 2, 44100, 16, d.b));
  const AudioClip clip = WavCodec::load(path);
  std::filesystem::remove(path);
  EXPECT_EQ(clip.name(), "prowl_hand");
  EXPECT_EQ(clip.channels(), 2);
  ASSERT_EQ(clip.frameCount(), 2u);
  EXPECT_FLOAT_EQ(clip.sample(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(clip.sample(0, 1), -1.0f);
  EXPECT_NEAR(clip.sample(1, 0), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(clip.sample(1, 1), 0.0f);
}

TEST(WavCodec, ClipsSurviveSaveAndLoadInBothFormats) {
  std::vector<float> samples;
  for (int i = 0; i < 441; ++i) {
    samples.push_back(std::sin(i * 0.05f) * 0.8f);
    samples.push_back(std::cos(i * 0.03f) * -0.6f);
  }
  const AudioClip original("tone", 2, samples);
  // The clip keeps 16-bit samples: within half a step of what it was made from, and either file
  // format gives them back exactly.
  for (std::size_t i = 0; i < samples.size(); ++i)
    ASSERT_NEAR(original.sample(i / 2, int(i % 2)), samples[i], 0.5f / AudioClip::kFullScale + 1e-7f) << i;
  for (auto format : {WavCodec::Format::Pcm16, WavCodec::Format::Float32}) {
    const auto path = std::filesystem::temp_directory_path() / "prowl_roundtrip.wav";
    WavCodec::save(original, path, format);
    const AudioClip back = WavCodec::load(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.channels(), 2);
    ASSERT_EQ(back.frameCount(), original.frameCount());
    EXPECT_EQ(back.pcm(), original.pcm());
  }
  const AudioClip mono("m", 1, {0.25f, -0.25f, 0.0f});
  const AudioClip monoBack = WavCodec::decode(WavCodec::encode(mono, WavCodec::Format::Float32), "m", "m.wav");
  EXPECT_EQ(monoBack.pcm(), mono.pcm());
  // Beyond full scale is clipped, and a NaN is silence, rather than wrapping around.
  const AudioClip loud("loud", 1, {2.0f, -2.0f, std::nanf("")});
  EXPECT_EQ(loud.pcm(), (std::vector<std::int16_t>{32767, -32768, 0}));
}

TEST(WavCodec, OtherSampleRatesAreResampledToTheClipRate) {
  Bytes d;  // one second of silence at 22050 Hz, mono float
  for (int i = 0; i < 22050; ++i) d.u32(0);
  const AudioClip clip = WavCodec::decode(handMadeWav(3, 1, 22050, 32, d.b), "slow", "slow.wav");
  EXPECT_NEAR(clip.length(), 1.0f, 1e-3f);
  EXPECT_EQ(clip.sampleRate(), 44100);
}

TEST(WavCodec, DamagedOrUnsupportedFilesAreRefused) {
  Bytes four;
  four.u16(1).u16(2);
  struct Bad {
    std::vector<std::uint8_t> bytes;
    const char* place;
  };
  auto truncated = handMadeWav(1, 1, 44100, 16, four.b);
  truncated.resize(truncated.size() - 2);
  auto noData = handMadeWav(1, 1, 44100, 16, four.b);
  std::copy_n("junk", 4, noData.begin() + 48);  // rename the data chunk
  const Bad cases[] = {
      {{'R', 'I', 'F', 'F'}, "header"},
      {handMadeWav(1, 1, 44100, 8, four.b), "fmt chunk"},
      {handMadeWav(1, 3, 44100, 16, four.b), "fmt chunk"},
      {handMadeWav(2, 1, 44100, 16, four.b), "fmt chunk"},
      {truncated, "chunk 'data'"},
      {noData, "data chunk"},
  };
  for (const auto& c : cases) {
    try {
      WavCodec::decode(c.bytes, "bad", "bad.wav");
      ADD_FAILURE() << "accepted case " << c.place;
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "bad.wav");
      EXPECT_EQ(e.place(), c.place) << e.what();
    }
  }
}

}  // namespace
}  // namespace prowl
