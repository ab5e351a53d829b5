// Builds audio clips from JSON sound recipes (assets/sounds/*.json); the recipe format is below.
// Synthesis is deterministic: the same recipe gives the same samples on every machine and run.
//
// Recipe (times in seconds, frequencies in Hz; every field not marked required is optional):
//   {
//     "length":    number > 0    clip length; default: where the last note's release ends
//     "channels":  1 | 2         default 1; layers are panned only in stereo clips
//     "loop":      bool          loop hint; a looping clip wraps what sounds past `length` onto its
//                                start, so the seam is inaudible
//     "gain":      number >= 0   master gain, default 1
//     "normalize": number in (0, 1]  scale the mix so that its peak is this value
//     "seed":      integer       noise seed, default 1
//     "layers":    [layer, ...]  required, at least one; layers are mixed by adding
//   }
// Layer:
//   "source":   required: "sine" | "square" | "saw" | "triangle" (tones) | "white" | "pink" (noise)
//   "gain":     number >= 0, default 1          "pan": number in [-1, 1], default 0
//   "duty":     square wave duty cycle in (0, 1), default 0.5
//   "start":    number >= 0, offset of the layer's notes, default 0
//   "beat":     number > 0, seconds per unit of the notes' "at" and "length", default 1
//   A layer sounds either one note, given by
//     "duration": number > 0 (required), "freq": pitch (required for tones), "freqEnd": pitch
//   or a list of notes:
//     "notes": [{ "at": number >= 0, "length": number > 0 (both required),
//                 "pitch": pitch (required for tones), "pitchEnd": pitch, "gain": number >= 0 }]
//   A pitch is a frequency in Hz or a note name ("A4" = 440 Hz, "C#3", "Eb5"). A note with an end
//   pitch sweeps to it over its length; "glide": "exp" (default) | "linear" picks the curve.
//   "envelope": { "attack", "decay", "release": number >= 0, "sustain": number in [0, 1] }
//               ADSR around each note's length; defaults 0.005, 0, 1, 0.02. A note sounds for its
//               length plus the release.
//   "filters":  [{ "type": "lowpass" | "highpass" | "bandpass", "cutoff": number > 0 (required),
//                  "cutoffEnd": number > 0, "q": number > 0 (default 0.707) }]
//               applied in order; the cutoff sweeps to cutoffEnd over each note's sounding time;
//               at most 16 on a layer, and each note's sounding seconds times (1 + its layer's
//               filters) add up to at most 1800 over the recipe
//   "tremolo":  { "rate": number > 0, "depth": number in [0, 1] }   both required
//   "repeat":   { "count": integer >= 1 (required), "every": number > 0 (required),
//                 "pitchRatio": number > 0 (default 1), "gainRatio": number >= 0 (default 1) }
//               plays the layer's notes `count` times, each time `every` seconds later, with pitch
//               and gain multiplied by the ratios once more
// Unknown fields, wrong types, out-of-range values and notes ending past 60 s are refused with a
// DataError naming the file, the JSON pointer of the fault and what was expected.
#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/audio/AudioClip.h"

namespace prowl {

class SoundSynth {
 public:
  // `source` names the recipe in error messages (normally its file path).
  static AudioClip build(const nlohmann::json& recipe, const std::string& name, const std::string& source);
  // Reads and builds a recipe file; the clip is named after the file's stem.
  static AudioClip buildFile(const std::filesystem::path& path);
  // Frequency of a note name such as "A4", "C#3" or "Eb5"; returns 0 for a malformed name.
  static double noteFrequency(const std::string& note);
};

}  // namespace prowl
