// Builds audio clips from JSON sound recipes: validation first, then oscillators, filters and
// envelopes rendered note by note into one mix.
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/JsonReader.h"

namespace prowl {
namespace {

// Turns a parsed JSON recipe into a finished AudioClip. RecipeReader checks every field and
// produces a plain Recipe, with note times in seconds and repeats expanded, so the rendering code
// divides by lengths, ratios and q without checking them again. SoundSynth::build then weighs the
// total cost before it allocates anything, lets renderNote add each note into one shared buffer of
// doubles, and applies gain and clamping last. Notes share nothing but that buffer: oscillator
// phase, filter history and noise state start afresh for each. Noise seeds come from the recipe,
// so the same recipe renders the same samples again.
constexpr double kSampleRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

enum class Source { Sine, Square, Saw, Triangle, White, Pink };
enum class FilterType { LowPass, HighPass, BandPass };

// A cutoffEnd equal to cutoff means a fixed filter, which renderNote then sets up only once per
// note.
struct FilterSpec {
  FilterType type = FilterType::LowPass;
  double cutoff = 1000.0;
  double cutoffEnd = 1000.0;
  double q = 0.707;
};

// Times are in seconds and sustain is a level. Release runs after the note's length, so a note
// sounds for length + release: with these defaults a 0.5 s note lasts 0.52 s.
struct Envelope {
  double attack = 0.005;
  double decay = 0.0;
  double sustain = 1.0;
  double release = 0.02;
};

// Once read, times are in seconds with any beat factor already applied. Both pitches stay 0 for
// noise layers, and equal pitches mark a note that does not glide.
struct Note {
  double at = 0.0;  // seconds from the clip start
  double length = 0.0;
  double pitch = 0.0;
  double pitchEnd = 0.0;
  double gain = 1.0;
};

struct Layer {
  Source source = Source::Sine;
  double gain = 1.0;
  double pan = 0.0;
  double duty = 0.5;
  bool linearGlide = false;
  Envelope envelope;
  std::vector<FilterSpec> filters;
  // A rate of 0 means no tremolo; the reader accepts only rates above 0, so 0 cannot come from a
  // recipe.
  double tremoloRate = 0.0;
  double tremoloDepth = 0.0;
  std::vector<Note> notes;  // repeats already expanded
};

// An empty length means "until the last note has faded". A set normalize takes the place of gain
// unless the mix is silent.
struct Recipe {
  std::optional<double> length;
  int channels = 1;
  bool loop = false;
  double gain = 1.0;
  std::optional<double> normalize;
  std::uint32_t seed = 1;
  std::vector<Layer> layers;
};

std::string describe(const nlohmann::json& v) {
  std::string s = v.dump();
  // 37 characters plus the dots make 40, so a large wrong value cannot flood the error message.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Reads one recipe, refusing anything it does not understand with the place and what was expected.
class RecipeReader {
 public:
  explicit RecipeReader(std::string source) : source_(std::move(source)) {}

  // Marked noreturn so that value-returning readers can end in a refusal without a return
  // statement after it.
  [[noreturn]] void refuse(const std::string& pointer, const std::string& expected,
                           const nlohmann::json* got = nullptr) const {
    throw DataError(source_, pointer.empty() ? "/" : pointer,
                    got ? expected + " (got " + describe(*got) + ")" : expected);
  }

  void requireObject(const nlohmann::json& v, const std::string& ptr) const {
    if (!v.is_object()) refuse(ptr, "an object", &v);
  }

  // Makes a misspelled optional field an error; otherwise it would silently fall back to its
  // default.
  void checkKeys(const nlohmann::json& obj, const std::string& ptr, std::initializer_list<const char*> allowed) const {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* a : allowed) known = known || it.key() == a;
      if (!known) {
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        refuse(ptr + "/" + it.key(), "no unknown field; known fields are " + list);
      }
    }
  }

  // A number that must satisfy `ok`; `def` empty means the field is required.
  template <class Ok>
  double number(const nlohmann::json& obj, const char* key, const std::string& ptr, std::optional<double> def, Ok ok,
                const char* expected) const {
    const std::string here = ptr + "/" + key;
    // A default is returned as it is, without going through `ok`, so callers must pass one that is
    // already in range.
    if (!obj.contains(key)) {
      if (!def) refuse(here, std::string(expected) + " (the field is required)");
      return *def;
    }
    const auto& v = obj.at(key);
    if (!v.is_number()) refuse(here, expected, &v);
    const double d = v.get<double>();
    // Finiteness is tested apart from `ok` because predicates such as d >= 0 would accept
    // infinity.
    if (!std::isfinite(d) || !ok(d)) refuse(here, expected, &v);
    return d;
  }

  bool boolean(const nlohmann::json& obj, const char* key, const std::string& ptr, bool def) const {
    if (!obj.contains(key)) return def;
    const auto& v = obj.at(key);
    if (!v.is_boolean()) refuse(ptr + "/" + key, "true or false", &v);
    return v.get<bool>();
  }

  // The key must be present, so callers check that first. Note names need no upper limit here: the
  // octave is a single digit, so the highest name, "B#9", is about 16744 Hz and stays below 22050.
  double pitch(const nlohmann::json& obj, const char* key, const std::string& ptr) const {
    const std::string here = ptr + "/" + key;
    const auto& v = obj.at(key);
    if (v.is_number()) {
      const double d = v.get<double>();
      if (std::isfinite(d) && d > 0.0 && d < kSampleRate / 2) return d;
    } else if (v.is_string()) {
      const double d = SoundSynth::noteFrequency(v.get<std::string>());
      if (d > 0.0) return d;
    }
    refuse(here, "a pitch: a frequency in Hz between 0 and 22050, or a note name like \"A4\"", &v);
  }

  Recipe read(const nlohmann::json& j) const {
    requireObject(j, "");
    checkKeys(j, "", {"length", "channels", "loop", "gain", "normalize", "seed", "layers"});
    Recipe r;
    // The field is read only when present, so the optional stays empty otherwise and build can
    // tell "not given" from a value. The 0.0 default is therefore not used.
    if (j.contains("length"))
      r.length = number(
          j, "length", "", 0.0, [](double d) { return d > 0 && d <= 60; },
          "a length in seconds above 0 and at most 60");
    r.channels = static_cast<int>(number(
        j, "channels", "", 1.0, [](double d) { return d == 1 || d == 2; }, "1 or 2"));
    r.loop = boolean(j, "loop", "", false);
    r.gain = number(
        j, "gain", "", 1.0, [](double d) { return d >= 0; }, "a gain of 0 or more");
    if (j.contains("normalize"))
      r.normalize = number(
          j, "normalize", "", 1.0, [](double d) { return d > 0 && d <= 1; }, "a peak level above 0 and at most 1");
    // The range and whole-number test comes before the cast, so the conversion to 32 bits is
    // exact; a double holds each such integer without rounding.
    r.seed = static_cast<std::uint32_t>(number(
        j, "seed", "", 1.0, [](double d) { return d >= 0 && d <= 4294967295.0 && d == std::floor(d); },
        "a whole number from 0 to 4294967295"));
    if (!j.contains("layers")) refuse("/layers", "a list of layers (the field is required)");
    const auto& layers = j.at("layers");
    if (!layers.is_array() || layers.empty()) refuse("/layers", "a list of at least one layer", &layers);
    if (layers.size() > limits::kMaxSoundLayers)
      refuse("/layers", "at most " + std::to_string(limits::kMaxSoundLayers) + " layers");
    for (std::size_t i = 0; i < layers.size(); ++i)
      r.layers.push_back(readLayer(layers[i], "/layers/" + std::to_string(i)));
    return r;
  }

 private:
  Layer readLayer(const nlohmann::json& j, const std::string& ptr) const {
    requireObject(j, ptr);
    checkKeys(j, ptr,
              {"source", "gain", "pan", "duty", "start", "beat", "duration", "freq", "freqEnd", "notes", "glide",
               "envelope", "filters", "tremolo", "repeat"});
    Layer l;
    l.source = readSource(j, ptr);
    // Decides how pitches are read below: a tone must have one, and a noise layer must not.
    const bool tone = l.source != Source::White && l.source != Source::Pink;
    l.gain = number(
        j, "gain", ptr, 1.0, [](double d) { return d >= 0; }, "a gain of 0 or more");
    l.pan = number(
        j, "pan", ptr, 0.0, [](double d) { return d >= -1 && d <= 1; }, "a pan from -1 (left) to 1 (right)");
    l.duty = number(
        j, "duty", ptr, 0.5, [](double d) { return d > 0 && d < 1; }, "a duty cycle between 0 and 1");
    l.linearGlide = readGlide(j, ptr);
    const std::vector<Note> notes = readNotes(j, ptr, tone);
    if (j.contains("envelope")) l.envelope = readEnvelope(j.at("envelope"), ptr + "/envelope");
    if (j.contains("filters")) l.filters = readFilters(j.at("filters"), ptr + "/filters");
    if (j.contains("tremolo")) readTremolo(j.at("tremolo"), ptr + "/tremolo", l);
    l.notes = repeated(notes, j.contains("repeat") ? readRepeat(j.at("repeat"), ptr + "/repeat") : Repeat{}, ptr);
    // Each written pitch is already in range, but a ratio above 1 can lift later repeats out of
    // it. 440 Hz with ratio 2 reaches 14080 Hz on the sixth pass and 28160 Hz on the seventh,
    // which is refused.
    if (tone)
      for (const Note& n : l.notes)
        if (n.pitch >= kSampleRate / 2 || n.pitchEnd >= kSampleRate / 2)
          refuse(ptr + "/repeat/pitchRatio", "repeats that stay below 22050 Hz");
    return l;
  }

  Source readSource(const nlohmann::json& j, const std::string& ptr) const {
    static const std::pair<const char*, Source> kSources[] = {{"sine", Source::Sine},   {"square", Source::Square},
                                                              {"saw", Source::Saw},     {"triangle", Source::Triangle},
                                                              {"white", Source::White}, {"pink", Source::Pink}};
    if (!j.contains("source")) refuse(ptr + "/source", "a source: sine, square, saw, triangle, white or pink");
    const auto& src = j.at("source");
    if (src.is_string())
      for (const auto& [n, s] : kSources)
        if (src.get<std::string>() == n) return s;
    refuse(ptr + "/source", "one of sine, square, saw, triangle, white, pink", &src);
  }

  bool readGlide(const nlohmann::json& j, const std::string& ptr) const {
    if (!j.contains("glide")) return false;
    const auto& g = j.at("glide");
    // Comparing a JSON value with a string is simply false for other types, so a number or null
    // ends up in the refusal below.
    if (g == "linear") return true;
    if (g != "exp") refuse(ptr + "/glide", "\"exp\" or \"linear\"", &g);
    return false;
  }

  // The layer's notes before repeats: a list of "notes", or one note from "duration" and "freq".
  std::vector<Note> readNotes(const nlohmann::json& j, const std::string& ptr, bool tone) const {
    const double start = number(
        j, "start", ptr, 0.0, [](double d) { return d >= 0; }, "a start time of 0 or more seconds");
    const double beat = number(
        j, "beat", ptr, 1.0, [](double d) { return d > 0; }, "a beat length above 0 seconds");
    std::vector<Note> notes;
    // The short form makes one note at full gain. Its duration is in seconds; beat scales only
    // entries of a "notes" list.
    if (!j.contains("notes")) {
      Note n;
      n.at = start;
      n.length = number(
          j, "duration", ptr, std::nullopt, [](double d) { return d > 0; },
          "a duration above 0 seconds, or a list of \"notes\"");
      readPitches(j, "freq", "freqEnd", ptr, tone, n);
      notes.push_back(n);
      return notes;
    }
    if (j.contains("duration") || j.contains("freq") || j.contains("freqEnd"))
      refuse(ptr, "either \"notes\" or \"duration\"/\"freq\", not both");
    const auto& list = j.at("notes");
    if (!list.is_array() || list.empty()) refuse(ptr + "/notes", "a list of at least one note", &list);
    if (list.size() > limits::kMaxSoundNotes)
      refuse(ptr + "/notes", "at most " + std::to_string(limits::kMaxSoundNotes) + " notes");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string np = ptr + "/notes/" + std::to_string(i);
      const auto& nj = list[i];
      requireObject(nj, np);
      checkKeys(nj, np, {"at", "length", "pitch", "pitchEnd", "gain"});
      Note n;
      // Start is in seconds while "at" counts beats: start 1, beat 0.5 and at 4 put the note at 1
      // + 0.5 * 4 = 3 s. With the default beat of 1, "at" is in seconds too.
      n.at = start + beat * number(
                                nj, "at", np, std::nullopt, [](double d) { return d >= 0; }, "a start of 0 or more");
      n.length = beat * number(
                            nj, "length", np, std::nullopt, [](double d) { return d > 0; }, "a length above 0");
      n.gain = number(
          nj, "gain", np, 1.0, [](double d) { return d >= 0; }, "a gain of 0 or more");
      readPitches(nj, "pitch", "pitchEnd", np, tone, n);
      notes.push_back(n);
    }
    return notes;
  }

  // The fallback values equal those in Envelope, so giving only one field leaves the others as
  // they would be with no envelope at all. Change both places together.
  Envelope readEnvelope(const nlohmann::json& e, const std::string& ep) const {
    requireObject(e, ep);
    checkKeys(e, ep, {"attack", "decay", "sustain", "release"});
    auto nonNeg = [](double d) { return d >= 0; };
    Envelope env;
    env.attack = number(e, "attack", ep, 0.005, nonNeg, "0 or more seconds");
    env.decay = number(e, "decay", ep, 0.0, nonNeg, "0 or more seconds");
    env.sustain = number(
        e, "sustain", ep, 1.0, [](double d) { return d >= 0 && d <= 1; }, "a level from 0 to 1");
    env.release = number(e, "release", ep, 0.02, nonNeg, "0 or more seconds");
    return env;
  }

  std::vector<FilterSpec> readFilters(const nlohmann::json& list, const std::string& ptr) const {
    if (!list.is_array()) refuse(ptr, "a list of filters", &list);
    if (list.size() > limits::kMaxSoundFilters)
      refuse(ptr, "at most " + std::to_string(limits::kMaxSoundFilters) + " filters on a layer");
    std::vector<FilterSpec> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string fp = ptr + "/" + std::to_string(i);
      const auto& fj = list[i];
      requireObject(fj, fp);
      checkKeys(fj, fp, {"type", "cutoff", "cutoffEnd", "q"});
      FilterSpec f;
      // A missing type becomes null, matches none of the names and is refused like a wrong one.
      const auto type = fj.value("type", nlohmann::json());
      if (type == "lowpass")
        f.type = FilterType::LowPass;
      else if (type == "highpass")
        f.type = FilterType::HighPass;
      else if (type == "bandpass")
        f.type = FilterType::BandPass;
      else
        refuse(fp + "/type", "one of lowpass, highpass, bandpass", &type);
      auto audible = [](double d) { return d > 0 && d < kSampleRate / 2; };
      f.cutoff = number(fj, "cutoff", fp, std::nullopt, audible, "a cutoff in Hz between 0 and 22050");
      // Uses the cutoff just read as its default, so cutoff must be read first; leaving out
      // cutoffEnd gives a filter without a sweep.
      f.cutoffEnd = number(fj, "cutoffEnd", fp, f.cutoff, audible, "a cutoff in Hz between 0 and 22050");
      // Must be above 0 because Biquad::set divides by it.
      f.q = number(
          fj, "q", fp, 0.707, [](double d) { return d > 0 && d <= 50; }, "a q above 0 and at most 50");
      out.push_back(f);
    }
    return out;
  }

  void readTremolo(const nlohmann::json& t, const std::string& tp, Layer& l) const {
    requireObject(t, tp);
    checkKeys(t, tp, {"rate", "depth"});
    l.tremoloRate = number(
        t, "rate", tp, std::nullopt, [](double d) { return d > 0; }, "a rate above 0 Hz");
    l.tremoloDepth = number(
        t, "depth", tp, std::nullopt, [](double d) { return d >= 0 && d <= 1; }, "a depth from 0 to 1");
  }

  // The defaults describe a single unchanged pass, which is what a layer without "repeat" gets.
  struct Repeat {
    int count = 1;
    double every = 0.0, pitchRatio = 1.0, gainRatio = 1.0;
  };

  Repeat readRepeat(const nlohmann::json& r, const std::string& rp) const {
    requireObject(r, rp);
    checkKeys(r, rp, {"count", "every", "pitchRatio", "gainRatio"});
    Repeat out;
    out.count = static_cast<int>(number(
        r, "count", rp, std::nullopt, [](double d) { return d >= 1 && d <= 1000 && d == std::floor(d); },
        "a whole count from 1 to 1000"));
    out.every = number(
        r, "every", rp, std::nullopt, [](double d) { return d > 0; }, "an interval above 0 seconds");
    out.pitchRatio = number(
        r, "pitchRatio", rp, 1.0, [](double d) { return d > 0; }, "a ratio above 0");
    out.gainRatio = number(
        r, "gainRatio", rp, 1.0, [](double d) { return d >= 0; }, "a ratio of 0 or more");
    return out;
  }

  // The notes played `count` times, each time later, with pitch and gain scaled once more.
  std::vector<Note> repeated(const std::vector<Note>& notes, const Repeat& r, const std::string& ptr) const {
    // Checked before the copies are made, so a large count costs no memory.
    if (notes.size() * static_cast<std::size_t>(r.count) > limits::kMaxSoundNotes)
      refuse(ptr, "at most " + std::to_string(limits::kMaxSoundNotes) + " notes once repeats are counted");
    std::vector<Note> out;
    double p = 1.0, g = 1.0;
    // The first pass leaves the notes unchanged, since both factors start at 1. With every 0.5,
    // pitchRatio 2 and gainRatio 0.5, a 440 Hz note at 0.25 s is followed by 880 Hz at 0.75 s with
    // half the gain, then 1760 Hz at 1.25 s with a quarter. `every` is in seconds, whatever the
    // beat.
    for (int k = 0; k < r.count; ++k) {
      for (Note n : notes) {
        n.at += k * r.every;
        n.pitch *= p;
        n.pitchEnd *= p;
        n.gain *= g;
        out.push_back(n);
      }
      p *= r.pitchRatio;
      g *= r.gainRatio;
    }
    return out;
  }

  void readPitches(const nlohmann::json& j, const char* key, const char* endKey, const std::string& ptr, bool tone,
                   Note& n) const {
    if (!tone) {
      if (j.contains(key) || j.contains(endKey)) refuse(ptr + "/" + key, "no pitch: noise sources have none");
      return;
    }
    if (!j.contains(key)) refuse(ptr + "/" + key, "a pitch in Hz or a note name (the field is required)");
    n.pitch = pitch(j, key, ptr);
    // Copying the pitch makes the two exactly equal, which renderNote tests to skip the glide.
    // Repeats scale both by the same factor, so they stay equal.
    n.pitchEnd = j.contains(endKey) ? pitch(j, endKey, ptr) : n.pitch;
  }

  std::string source_;
};

// RBJ biquad; coefficients are refreshed every few samples while a cutoff sweeps.
class Biquad {
 public:
  // Replaces the coefficients but keeps the sample history, so a sweeping filter carries on
  // through each refresh instead of restarting.
  void set(FilterType type, double cutoff, double q) {
    // Keeps the angle strictly between 0 and half a turn, where the sine is positive and a0 below
    // is above 1. A cutoff of 22000 Hz is accepted by the reader but filters as 21609 Hz.
    const double w = kTwoPi * std::clamp(cutoff, 10.0, kSampleRate * 0.49) / kSampleRate;
    const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double b0, b1, b2;
    switch (type) {
      case FilterType::LowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        break;
      case FilterType::HighPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        break;
      default:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2 * cw / a0, a2_ = (1 - alpha) / a0;
  }
  double process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values must move first; assigning x1_ or y1_ before copying it would lose a step
    // of history.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  // Until set is called, these coefficients pass the input through unchanged.
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Smooths the step of a discontinuous waveform (saw, square) to keep aliasing down.
double polyBlep(double t, double dt) {
  // `t` is the phase in [0, 1) and `dt` the phase step per sample. The correction is nonzero only
  // within one step of the wrap: it nears +1 just before, is -1 at phase 0 and fades to 0 a step
  // away. A saw at phase 0 thus gives -1 - (-1) = 0, the middle of its jump. Pitches below half
  // the sample rate keep dt under 0.5, so the two windows do not overlap.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class Noise {
 public:
  // Scrambles the seed, since build hands neighbouring notes consecutive numbers. A state of 0
  // must be replaced because the shifts and XORs in white would keep it at 0 forever.
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;
  }
  double white() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The state runs from 1 to 4294967295, so the result lies just above -1 up to exactly 1.
    return static_cast<double>(state_) / 2147483647.5 - 1.0;
  }
  // Pink noise by filtering white noise (Paul Kellet's economical filter).
  double pink() {
    const double w = white();
    // Three running sums that forget at different speeds, the first one slowest, are added to the
    // raw value. They start at 0 with each Noise object, and each call uses up one white value.
    b0_ = 0.99765 * b0_ + w * 0.0990460;
    b1_ = 0.96300 * b1_ + w * 0.2965164;
    b2_ = 0.57000 * b2_ + w * 1.0526913;
    return (b0_ + b1_ + b2_ + w * 0.1848) * 0.25;
  }

 private:
  std::uint32_t state_;
  double b0_ = 0, b1_ = 0, b2_ = 0;
};

// Level at `t` seconds into a note whose release starts at `gate`. The release falls from the
// level actually reached, so a note shorter than its attack does not jump: with attack 0.1, gate
// 0.05 and release 0.02, the level at 0.06 s is 0.5 * (1 - 0.5) = 0.25.
double envelopeLevel(const Envelope& e, double t, double gate) {
  auto held = [&](double u) {
    // With an attack of 0 this test fails for every t from 0 up, so the division is not reached;
    // the decay test works the same way.
    if (u < e.attack) return u / e.attack;
    u -= e.attack;
    if (u < e.decay) return 1.0 - (1.0 - e.sustain) * (u / e.decay);
    return e.sustain;
  };
  if (t < gate) return held(t);
  if (e.release <= 0) return 0.0;
  const double r = (t - gate) / e.release;
  return r >= 1.0 ? 0.0 : held(gate) * (1.0 - r);
}

// Adds one note to `out`, which holds `frames` frames with the channels interleaved. It adds and
// does not overwrite, so overlapping notes mix. `frames` must be at least 1 for the wrap below.
void renderNote(const Layer& l, const Note& n, std::uint32_t seed, std::vector<double>& out, int channels,
                std::size_t frames, bool wrap) {
  const double sounding = n.length + l.envelope.release;
  const auto first = static_cast<std::size_t>(std::llround(n.at * kSampleRate));
  const auto count = static_cast<std::size_t>(std::ceil(sounding * kSampleRate));
  // Pan only lowers the far side: 0 leaves both at full level, 0.5 gives left 0.5 and right 1.
  // Mono clips ignore it.
  const double left = channels == 2 ? std::min(1.0, 1.0 - l.pan) : 1.0;
  const double right = channels == 2 ? std::min(1.0, 1.0 + l.pan) : 1.0;

  std::vector<Biquad> filters(l.filters.size());
  Noise noise(seed);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The pitch glide ends with the note's length and holds its end pitch through the release,
    // while the filter sweep below spans length and release together.
    const double sweep = std::min(1.0, t / n.length);
    if (i % 32 == 0) {
      const double ft = std::min(1.0, t / sounding);
      for (std::size_t f = 0; f < filters.size(); ++f) {
        const auto& s = l.filters[f];
        // Fixed filters are set on the first sample only. A sweep moves by equal ratios: from 200
        // to 800 Hz it stands at 400 Hz halfway.
        if (i == 0 || s.cutoffEnd != s.cutoff)
          filters[f].set(s.type, s.cutoff * std::pow(s.cutoffEnd / s.cutoff, ft), s.q);
      }
    }
    double x = 0.0;
    double freq = 0.0;
    // Halfway from 200 to 800 Hz, the default glide is at 400 Hz and the linear one at 500 Hz.
    // Noise has no pitch, so its frequency and phase stay 0.
    if (n.pitch > 0 && n.pitchEnd == n.pitch)
      freq = n.pitch;
    else if (n.pitch > 0)
      freq = l.linearGlide ? n.pitch + (n.pitchEnd - n.pitch) * sweep : n.pitch * std::pow(n.pitchEnd / n.pitch, sweep);
    const double dt = freq / kSampleRate;
    switch (l.source) {
      case Source::Sine:
        x = std::sin(kTwoPi * phase);
        break;
      case Source::Square: {
        x = phase < l.duty ? 1.0 : -1.0;
        x += polyBlep(phase, dt);
        // The square jumps twice per cycle, up at phase 0 and down at `duty`, and each jump needs
        // its own correction. This is the phase counted from the falling edge: with duty 0.25,
        // phase 0.1 gives -0.15, wrapped to 0.85.
        double down = phase - l.duty;
        if (down < 0) down += 1.0;
        x -= polyBlep(down, dt);
        break;
      }
      case Source::Saw:
        x = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        break;
      case Source::Triangle:
        // Runs from -1 at phase 0 to 1 at 0.5 and back. It has no jump, so no step correction is
        // applied.
        x = 1.0 - 4.0 * std::fabs(phase - 0.5);
        break;
      case Source::White:
        x = noise.white();
        break;
      case Source::Pink:
        x = noise.pink();
        break;
    }
    // Adding up small steps keeps the wave continuous while the pitch glides; computing phase from
    // time and the current frequency would make it jump. Wrapping into [0, 1) is what the duty and
    // polyBlep comparisons rely on.
    phase += dt;
    phase -= std::floor(phase);
    for (auto& f : filters) x = f.process(x);
    // The factor starts at 1 with each note and dips to 1 - depth, so tremolo only lowers the
    // level.
    if (l.tremoloRate > 0) x *= 1.0 - l.tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * l.tremoloRate * t));
    // Applied after the filters, so their ringing fades out with the note as well.
    x *= envelopeLevel(l.envelope, t, n.length) * l.gain * n.gain;

    std::size_t frame = first + i;
    // In a looping clip, sound past the end is folded onto the start, so tails carry across the
    // seam: with 44100 frames, frame 45000 lands on 900. Otherwise the rest of the note lies
    // outside the clip too, and rendering stops.
    if (frame >= frames) {
      if (!wrap) break;
      frame %= frames;
    }
    if (channels == 1) {
      out[frame] += x;
    } else {
      out[frame * 2] += x * left;
      out[frame * 2 + 1] += x * right;
    }
  }
}

}  // namespace

// Accepts a capital letter A to G, an optional '#' or 'b', an optional '-', and exactly one digit.
// Anything else gives 0, which RecipeReader::pitch turns into a refusal.
double SoundSynth::noteFrequency(const std::string& note) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return 0.0;
  int semitone = kSemitone[note[0] - 'A'];
  std::size_t i = 1;
  if (note[i] == '#')
    ++semitone, ++i;
  else if (note[i] == 'b')
    --semitone, ++i;
  if (i >= note.size()) return 0.0;
  bool negative = false;
  if (note[i] == '-') negative = true, ++i;
  // The length test comes first, so for "A-" the character past the end is not examined. It also
  // refuses "A10".
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0.0;
  const int octave = (note[i] - '0') * (negative ? -1 : 1);
  // Octaves start at C: "A4" is 12 * 5 + 9 = 69, exactly 440 Hz, and "C4" is 60, about 261.6 Hz.
  // "Cb4" gives 59, the same as "B3".
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

AudioClip SoundSynth::build(const nlohmann::json& recipe, const std::string& name, const std::string& source) {
  const Recipe r = RecipeReader(source).read(recipe);

  double end = 0.0, sounding = 0.0, work = 0.0;
  std::size_t notes = 0;
  for (const auto& l : r.layers) {
    notes += l.notes.size();
    for (const auto& n : l.notes) {
      end = std::max(end, n.at + n.length + l.envelope.release);
      // Caps what one note can add, so the totals stay finite and printable however long a note
      // claims to be; an overlong note is refused below by its end time.
      const double seconds = std::min(n.length + l.envelope.release, limits::kMaxSoundSeconds);
      sounding += seconds;
      // Each filter counts as much as the oscillator: a 2 s note through three filters adds 8.
      work += seconds * static_cast<double>(1 + l.filters.size());
    }
  }
  // Keeps a typo such as "at": 4000 from rendering an hour of silence, and a recipe of thousands of
  // long notes from holding the start for minutes.
  if (end > limits::kMaxSoundSeconds)
    throw DataError(source, "/layers", "notes that end within 60 s (the last ends at " + std::to_string(end) + " s)");
  // The reader limits notes per layer; this limits their sum over all layers.
  if (notes > limits::kMaxSoundNotes)
    throw DataError(source, "/layers", "at most " + std::to_string(limits::kMaxSoundNotes) + " notes in all layers");
  if (sounding > limits::kMaxSynthesisSeconds)
    throw DataError(source, "/layers",
                    "notes that sound at most " + std::to_string(static_cast<int>(limits::kMaxSynthesisSeconds)) +
                        " s in all (these sound " + std::to_string(static_cast<long>(sounding)) + " s)");
  if (work > limits::kMaxSynthesisWork)
    throw DataError(source, "/layers",
                    "notes whose sounding seconds times (1 + the layer's filters) add up to at most " +
                        std::to_string(static_cast<int>(limits::kMaxSynthesisWork)) + " (these add up to " +
                        std::to_string(static_cast<long>(work)) + "; use fewer filters or shorter notes)");
  // A given length may be shorter than the notes, which cuts them off or folds them over in a
  // loop, or longer, which leaves silence at the end.
  const double length = r.length.value_or(end);
  // A tiny length can round to 0 frames; at least one is kept so the modulo in renderNote has a
  // divisor.
  const auto frames = std::max<std::size_t>(1, std::llround(length * kSampleRate));

  std::vector<double> mix(frames * r.channels, 0.0);
  // Each note takes the next seed, so noise notes differ from one another. Inserting a note or
  // repeat changes the noise of all notes after it.
  std::uint32_t seed = r.seed;
  for (const auto& l : r.layers)
    for (const auto& n : l.notes) renderNote(l, n, seed++, mix, r.channels, frames, r.loop);

  double gain = r.gain;
  // Scales the loudest sample to the requested peak, up or down: a peak of 2.5 with normalize 0.8
  // gives a gain of 0.32. A silent mix has no peak to divide by and keeps the recipe's gain.
  if (r.normalize) {
    double peak = 0.0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    if (peak > 0) gain = *r.normalize / peak;
  }
  std::vector<float> samples(mix.size());
  // Clamping waits until after the gain, so a sum above 1 survives intact if the gain brings it
  // back into range; what is still outside is clipped.
  for (std::size_t i = 0; i < mix.size(); ++i) samples[i] = static_cast<float>(std::clamp(mix[i] * gain, -1.0, 1.0));
  return AudioClip(name, r.channels, std::move(samples), r.loop);
}

// The clip is named after the file stem, so "laser.json" becomes "laser". The same asset name goes
// to both the JSON reader and build, so refusals from build name the file that was read.
AudioClip SoundSynth::buildFile(const std::filesystem::path& path) {
  const std::string file = JsonReader::assetName(path);
  return build(JsonReader::readFile(path, file), path.stem().string(), file);
}

}  // namespace prowl
