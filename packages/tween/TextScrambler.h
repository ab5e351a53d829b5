// The text shown part-way through a text tween: the target revealed left to right, with random
// digits spinning in the number places that are not final yet (the counters of the result panels).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace prowl {

enum class ScrambleMode {
  None,      // the target replaces the start text character by character
  Numerals,  // unrevealed digit places show random digits 0-9
  Custom,    // unrevealed digit places show random characters of the given set
};

class TextScrambler {
 public:
  static constexpr std::string_view kNumerals = "0123456789";
  // Returns a whole number in [0, n); the tween passes the engine's seeded random source.
  using RandomIndex = std::function<std::size_t(std::size_t n)>;

  // Rules, for `progress` p clamped to [0, 1] and a target of n visible characters:
  // - p = 1 gives `to` exactly; otherwise the first floor(p * n) characters of `to` are final.
  // - None: the final part is followed by what remains of `from` past that many characters.
  // - Numerals / Custom: the text keeps the target's shape. A place that is not final shows a
  //   random scramble character where the target has an ASCII digit and the target's own
  //   character elsewhere: blanks, signs and units never scramble, so a counter keeps its width.
  //   Custom uses `scrambleChars` (the digits when it is empty); Numerals ignores it.
  // - With `richText`, tags such as "<b>" count as no characters and are kept whole.
  // Characters are UTF-8 code points, so a multi-byte character is never cut.
  static std::string frame(std::string_view from, std::string_view to, float progress, ScrambleMode mode,
                           std::string_view scrambleChars, bool richText, const RandomIndex& random);
};

}  // namespace prowl
