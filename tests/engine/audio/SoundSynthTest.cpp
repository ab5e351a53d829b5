// Sound recipes: the shipped set builds and sounds, the synthesis does what the recipe says, and
// recipes that cannot be built are refused with the place of the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/audio/SoundSynth.h"
#include "engine/core/DataError.h"

namespace prowl {
namespace {

using nlohmann::json;
// The path is built from the source directory given at compile time, so the tests find the shipped
// recipes whatever directory they run in.
const std::filesystem::path kSounds = std::filesystem::path(PROWL_SOURCE_DIR) / "assets/sounds";

// Only the recipe check is under test here: the text must be well-formed JSON, because json::parse
// would throw its own exception type, not DataError. The refusal cases expect "test.json" back as
// the file, so the two must change together.
AudioClip build(const char* text) { return SoundSynth::build(json::parse(text), "test", "test.json"); }

// Root mean square of channel `c` between two times.
double windowRms(const AudioClip& clip, double from, double to, int c = 0) {
  // The window takes in its first frame and leaves out its last, both truncated to whole frames.
  const auto a = static_cast<std::size_t>(from * AudioClip::kSampleRate);
  // The end is held to the clip's length, so a window reaching past it averages only the frames
  // that exist. One that starts at or beyond the end has no frames and gives 0.
  const auto b = std::min(clip.frameCount(), static_cast<std::size_t>(to * AudioClip::kSampleRate));
  double sum = 0;
  for (std::size_t f = a; f < b; ++f) sum += clip.sample(f, c) * clip.sample(f, c);
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// A steady tone crosses upwards once per period, so the count over a window is its frequency times
// the window's length. The end is not held to the clip as in windowRms: callers must keep the
// window inside it.
int risingZeroCrossings(const AudioClip& clip, double from, double to) {
  const auto a = static_cast<std::size_t>(from * AudioClip::kSampleRate);
  const auto b = static_cast<std::size_t>(to * AudioClip::kSampleRate);
  int n = 0;
  // Each step looks back one sample, hence the start at a + 1; with a at 0, f - 1 would otherwise
  // wrap around. A sample of exactly 0 counts as risen, so a crossing that lands on 0 is counted
  // once.
  for (std::size_t f = a + 1; f < b; ++f) n += clip.sample(f - 1) < 0 && clip.sample(f) >= 0;
  return n;
}

TEST(SoundRecipes, EveryShippedRecipeBuildsAndIsAudible) {
  // One clip per effect of the sound hub, plus the coin, whoosh and the loops.
  const std::set<std::string> expected = {"button_click",
                                          "setting_click",
                                          "level_completed",
                                          "level_failed",
                                          "typewriter_tick",
                                          "panel",
                                          "coin_calculation",
                                          "roar",
                                          "popup",
                                          "star_coin",
                                          "attack",
                                          "combo_attack",
                                          "hit",
                                          "jump_up",
                                          "jump_land",
                                          "healing",
                                          "panther_death",
                                          "eating",
                                          "moving_coin",
                                          "vanish",
                                          "spawn",
                                          "coin",
                                          "whoosh",
                                          "running_loop",
                                          "footstep",
                                          "run_step",
                                          "bite_hit",
                                          "bite_miss",
                                          "kill",
                                          "special_not_ready",
                                          "eating_loop",
                                          "music_bed"};
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
    // Other files may lie beside the recipes; they are not built.
    if (entry.path().extension() != ".json") continue;
    const AudioClip clip = SoundSynth::buildFile(entry.path());
    found.insert(clip.name());
    // These limits apply to each recipe in the directory, listed above or not: not silent, within
    // full scale, and of a plausible length in seconds.
    EXPECT_GT(clip.rms(), 0.01f) << clip.name();
    EXPECT_LE(clip.peak(), 1.0f) << clip.name();
    EXPECT_GT(clip.length(), 0.005f) << clip.name();
    EXPECT_LT(clip.length(), 12.0f) << clip.name();
    // Looping follows from the name: "loop" anywhere in it, or the music bed. A new looping recipe
    // under another name fails here until this rule knows it.
    const bool isLoop = clip.name().find("loop") != std::string::npos || clip.name() == "music_bed";
    EXPECT_EQ(clip.loop(), isLoop) << clip.name();
  }
  // The check runs one way: a listed name without a recipe fails, while an extra recipe needs no
  // entry.
  for (const auto& name : expected) EXPECT_TRUE(found.count(name)) << "missing recipe " << name;

  const AudioClip bed = SoundSynth::buildFile(kSounds / "music_bed.json");
  EXPECT_EQ(bed.channels(), 2);
  EXPECT_NEAR(bed.length(), 9.6f, 1e-3f);
}

TEST(SoundRecipes, ToneHasItsPitchEnvelopeAndLength) {
  const AudioClip clip = build(R"({"layers": [{"source": "sine", "freq": "A4", "duration": 0.5,
        "gain": 0.5, "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
  // The release comes after the duration: 0.5 s + 0.2 s = 0.7 s.
  EXPECT_NEAR(clip.length(), 0.7f, 1e-3f);
  EXPECT_EQ(clip.channels(), 1);
  // A4 is 440 Hz, so half a second holds 220 periods; the tolerance covers the partial ones at the
  // window's edges.
  EXPECT_NEAR(risingZeroCrossings(clip, 0.0, 0.5), 220, 2);
  // Sustain at half level of a half-gain sine: rms 0.25 / sqrt(2).
  EXPECT_NEAR(windowRms(clip, 0.25, 0.5), 0.25 / std::sqrt(2.0), 0.01);
  EXPECT_LT(windowRms(clip, 0.0, 0.02), 0.05);  // attack starts silent
  EXPECT_LT(windowRms(clip, 0.68, 0.7), 0.02);  // release has nearly died away
}

TEST(SoundRecipes, PitchSweepsAndNoteNames) {
  // Without a release the clip ends with the sweep at 1.0 s, so the last window below hears
  // nothing but the top of the sweep.
  const AudioClip clip = build(R"({"layers": [{"source": "sine", "freq": 200, "freqEnd": 800,
        "duration": 1.0, "envelope": {"release": 0}}]})");
  const int early = risingZeroCrossings(clip, 0.0, 0.1);
  const int late = risingZeroCrossings(clip, 0.9, 1.0);
  // The expected counts are those of a sweep by equal ratios, 200 * 4^t Hz: about 21.5 periods in
  // the first tenth of a second and 74.7 in the last.
  EXPECT_NEAR(early, 21, 2);
  EXPECT_NEAR(late, 75, 3);

  // Equal temperament around A4 = 440 Hz, with octave numbers changing at C: C4 lies nine
  // semitones below A4, 440 * 2^(-9/12) = 261.63. A-1 is five octaves down, 440 / 32 = 13.75.
  EXPECT_NEAR(SoundSynth::noteFrequency("A4"), 440.0, 1e-9);
  EXPECT_NEAR(SoundSynth::noteFrequency("C4"), 261.6256, 1e-3);
  EXPECT_NEAR(SoundSynth::noteFrequency("C#3"), 138.5913, 1e-3);
  EXPECT_NEAR(SoundSynth::noteFrequency("Eb5"), 622.2540, 1e-3);
  EXPECT_NEAR(SoundSynth::noteFrequency("A-1"), 13.75, 1e-6);
  // A name that cannot be read gives 0 and does not throw. Letters are capitals A to G, the octave
  // is required and has one digit, and nothing may follow it.
  for (const char* bad : {"", "H4", "A", "A#", "a4", "A44", "A4x"})
    EXPECT_EQ(SoundSynth::noteFrequency(bad), 0.0) << bad;
}

TEST(SoundRecipes, LowPassTakesTheHighsOutOfNoise) {
  // Dividing by the squared rms takes loudness out, so a filter that merely made the noise quieter
  // would not change the result. Independent samples give about 2, and smoother signals give less.
  auto edge = [](const AudioClip& c) {  // mean squared step between samples: high-frequency energy
    double sum = 0;
    for (std::size_t f = 1; f < c.frameCount(); ++f) sum += std::pow(c.sample(f) - c.sample(f - 1), 2);
    return sum / static_cast<double>(c.frameCount()) / std::pow(c.rms(), 2);
  };
  const AudioClip raw = build(R"({"layers": [{"source": "white", "duration": 0.5}]})");
  const AudioClip low = build(R"({"layers": [{"source": "white", "duration": 0.5,
        "filters": [{"type": "lowpass", "cutoff": 500}]}]})");
  const AudioClip high = build(R"({"layers": [{"source": "white", "duration": 0.5,
        "filters": [{"type": "highpass", "cutoff": 8000}]}]})");
  EXPECT_LT(edge(low), edge(raw) * 0.1);
  EXPECT_GT(edge(high), edge(raw) * 1.2);
}

TEST(SoundRecipes, RepeatsPanningAndLoopWrap) {
  // Repeats start at 0, 0.1 and 0.2 s, so the clip ends at 0.2 + 0.03 = 0.23 s. With no attack or
  // release each blip fills its window evenly, which makes the ratios below exact enough to
  // compare.
  const AudioClip blips = build(R"({"layers": [{"source": "sine", "freq": 1000, "duration": 0.03,
        "envelope": {"attack": 0, "release": 0}, "repeat": {"count": 3, "every": 0.1, "gainRatio": 0.5}}]})");
  EXPECT_NEAR(blips.length(), 0.23f, 1e-3f);
  const double first = windowRms(blips, 0.0, 0.03), second = windowRms(blips, 0.1, 0.13),
               third = windowRms(blips, 0.2, 0.23);
  EXPECT_NEAR(second / first, 0.5, 0.02);
  // The ratio applies again at each repeat: 1, 0.5, then 0.25.
  EXPECT_NEAR(third / first, 0.25, 0.02);
  EXPECT_EQ(windowRms(blips, 0.05, 0.09), 0.0);

  const AudioClip left = build(R"({"channels": 2, "layers": [{"source": "saw", "freq": 300,
        "duration": 0.2, "pan": -1}]})");
  // The window keeps clear of the clip's start and end, where the envelope shapes the level. The
  // right channel must be exactly zero, not just quiet.
  EXPECT_GT(windowRms(left, 0.05, 0.15, 0), 0.3);
  EXPECT_EQ(windowRms(left, 0.0, 0.2, 1), 0.0);

  // A looping clip folds what sounds past its end onto its start; a one-shot cuts it.
  const char* tail = R"({"length": 1.0, "loop": %s, "layers": [{"source": "square", "freq": 200,
        "duration": 0.3, "start": 0.9, "envelope": {"release": 0}}]})";
  // Both variants come from one template, so the loop flag is their only difference. The buffer
  // must hold the whole text, since snprintf cuts what does not fit and the parse would then fail.
  char text[400];
  std::snprintf(text, sizeof text, tail, "true");
  // The square sounds from 0.9 to 1.2 s in a 1.0 s clip, so its last 0.2 s land on 0.0 to 0.2 s,
  // which covers this window.
  EXPECT_GT(windowRms(build(text), 0.0, 0.15), 0.5);
  std::snprintf(text, sizeof text, tail, "false");
  EXPECT_EQ(windowRms(build(text), 0.0, 0.15), 0.0);
}

TEST(SoundRecipes, SynthesisIsDeterministicAndNormalised) {
  const char* text = R"({"normalize": 0.5, "layers": [{"source": "pink", "duration": 0.2},
        {"source": "square", "freq": 110, "duration": 0.2, "gain": 3}]})";
  // Noise is part of the recipe, so equal samples show that its random sequence repeats from build
  // to build. The gain of 3 would go far beyond full scale; normalising brings the peak to 0.5.
  const AudioClip a = build(text), b = build(text);
  EXPECT_EQ(a.pcm(), b.pcm());
  EXPECT_NEAR(a.peak(), 0.5f, 1e-6f);
}

TEST(SoundRecipes, UnbuildableRecipesAreRefusedWithThePlace) {
  // The place is a slash-separated path to the faulty value, given even when the key is absent.
  // The last field is only a fragment of the expectation, so the rest of the message may be
  // reworded.
  struct Bad {
    const char* recipe;
    const char* place;
    const char* mentions;
  };
  const Bad cases[] = {
      {R"({"layers": [{"source": "sinus", "freq": 1, "duration": 1}]})", "/layers/0/source", "sine"},
      {R"({"layers": [{"source": "sine", "freq": 440, "duration": -0.5}]})", "/layers/0/duration", "above 0"},
      {R"({"layers": [{"source": "sine", "duration": 1}]})", "/layers/0/freq", "required"},
      {R"({"length": 1})", "/layers", "required"},
      {R"({"layers": []})", "/layers", "at least one"},
      {R"({"layers": [{"source": "white", "duration": 1, "colour": 2}]})", "/layers/0/colour", "unknown"},
      {R"({"layers": [{"source": "white", "freq": 200, "duration": 1}]})", "/layers/0/freq", "noise"},
      {R"({"layers": [{"source": "saw", "freq": "Z9", "duration": 1}]})", "/layers/0/freq", "note name"},
      {R"({"channels": 3, "layers": [{"source": "white", "duration": 1}]})", "/channels", "1 or 2"},
      {R"({"layers": [{"source": "sine", "notes": [{"at": 0, "pitch": 300}]}]})", "/layers/0/notes/0/length",
       "required"},
      {R"({"layers": [{"source": "white", "duration": 1, "envelope": {"sustain": 2}}]})", "/layers/0/envelope/sustain",
       "0 to 1"},
      {R"({"layers": [{"source": "white", "duration": 1, "filters": [{"type": "comb", "cutoff": 100}]}]})",
       "/layers/0/filters/0/type", "lowpass"},
      {R"({"layers": [{"source": "sine", "freq": 300, "duration": 1, "notes": [{"at": 0, "length": 1, "pitch": 2}]}]})",
       "/layers/0", "not both"},
      {R"({"layers": [{"source": "sine", "freq": 300, "duration": 1, "start": 4000}]})", "/layers", "60 s"},
      {R"([1, 2])", "/", "an object"},
  };
  for (const auto& c : cases) {
    try {
      build(c.recipe);
      // This failure does not end the test, so the remaining recipes are still tried.
      ADD_FAILURE() << "accepted " << c.recipe;
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "test.json");
      EXPECT_EQ(e.place(), c.place) << e.what();
      EXPECT_NE(e.expected().find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(SoundRecipes, BrokenRecipeFileNamesTheFile) {
  const auto path = std::filesystem::temp_directory_path() / "prowl_audio_broken.json";
  {
    // The text stops inside an array. It goes through a real file because buildFile does its own
    // parsing, whereas the build helper above parses before the synthesiser is called. Closing the
    // file flushes it, so it must come before the read.
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("{\"layers\": [", f);
    std::fclose(f);
  }
  try {
    SoundSynth::buildFile(path);
    ADD_FAILURE() << "accepted malformed JSON";
  } catch (const DataError& e) {
    // The error carries the full path as passed in, not just the file name.
    EXPECT_EQ(e.file(), path.string());
    EXPECT_NE(e.expected().find("JSON"), std::string::npos);
  }
  std::filesystem::remove(path);
}

TEST(SoundSynthTest, TheFeedingBiteIsAShortAccentOverAQuieterChewingLoop) {
  // The feeding clip's bite plays over the feeding sequence's chewing loop: they must not sound
  // like one sound doubled.
  const AudioClip bite = SoundSynth::buildFile(kSounds / "eating.json");
  const AudioClip chew = SoundSynth::buildFile(kSounds / "eating_loop.json");
  EXPECT_FALSE(bite.loop());
  EXPECT_LT(bite.length(), 0.3f);
  EXPECT_TRUE(chew.loop());
  // The largest swing in either direction; a clip without samples gives 0.
  auto peak = [](const AudioClip& c) {
    float p = 0;
    for (float v : c.floatSamples()) p = std::max(p, std::fabs(v));
    return p;
  };
  // If the bite peaks at 1.0, for example, the loop must stay below 0.7.
  EXPECT_LT(peak(chew), 0.7f * peak(bite)) << "the loop sits under the bite";
}

}  // namespace
}  // namespace prowl
