// The text shown part-way through a text tween, with scrambled digits in the places not yet final.
#include "packages/tween/TextScrambler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace prowl {
namespace {

// Builds the text for one moment of a text tween. The split function cuts a string into units,
// each one character or one whole rich-text tag, and frame counts the units that are not tags to
// find how many places are final. It then joins target units with the rest of the start text, or
// with random picks from the scramble set. Units are views, so the strings given to split must
// outlive them.
struct Unit {
  std::string_view text;
  bool tag = false;  // rich-text tag: shown whole, takes no place
};

std::size_t codePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte stands alone rather than swallowing its neighbours
}

std::vector<Unit> split(std::string_view s, bool richText) {
  std::vector<Unit> units;
  std::size_t i = 0;
  while (i < s.size()) {
    if (richText && s[i] == '<') {
      const auto close = s.find('>', i + 1);
      if (close != std::string_view::npos) {
        units.push_back({s.substr(i, close - i + 1), true});
        i = close + 1;
        continue;
      }
    }
    // A '<' that is never closed lands here and counts as an ordinary character. The min keeps a
    // sequence cut short at the end of the string within bounds.
    const std::size_t n = std::min(codePointLength(static_cast<unsigned char>(s[i])), s.size() - i);
    units.push_back({s.substr(i, n), false});
    i += n;
  }
  return units;
}

bool isDigit(std::string_view u) { return u.size() == 1 && u[0] >= '0' && u[0] <= '9'; }

}  // namespace

std::string TextScrambler::frame(std::string_view from, std::string_view to, float progress, ScrambleMode mode,
                                 std::string_view scrambleChars, bool richText, const RandomIndex& random) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  if (p >= 1.0f) return std::string(to);

  const auto target = split(to, richText);
  std::size_t visible = 0;
  for (const auto& u : target) visible += u.tag ? 0 : 1;
  // With 5 visible characters at p = 0.5, floor(2.5) makes 2 of them final.
  const auto revealed = static_cast<std::size_t>(std::floor(p * static_cast<float>(visible)));

  std::string out;
  out.reserve(to.size() + from.size());
  if (mode == ScrambleMode::None) {
    std::size_t shown = 0;
    for (const auto& u : target) {
      if (!u.tag && shown == revealed) break;
      out += u.text;
      shown += u.tag ? 0 : 1;
    }
    std::size_t skipped = 0;
    for (const auto& u : split(from, richText)) {
      if (u.tag) continue;  // a start text's tags would wrap the target's characters
      // From "abcd" to "WXYZ" at p = 0.5, the loop above gives "WX" and this one adds "cd".
      if (skipped++ >= revealed) out += u.text;
    }
    return out;
  }

  std::vector<Unit> set;
  if (mode == ScrambleMode::Custom) set = split(scrambleChars, false);
  // The set must not be empty below, where size() - 1 would wrap around.
  if (set.empty()) set = split(kNumerals, false);

  std::size_t place = 0;
  for (const auto& u : target) {
    if (u.tag) {
      out += u.text;
      continue;
    }
    // An index at or past the end of the set is pulled back to its last entry.
    if (place >= revealed && isDigit(u.text))
      out += set[std::min(random(set.size()), set.size() - 1)].text;
    else
      out += u.text;
    ++place;
  }
  return out;
}

}  // namespace prowl
