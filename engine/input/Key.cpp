// Key names, printed and parsed from the one table of Key.h.
#include "engine/input/Key.h"

#include <cctype>

namespace prowl {

namespace {

constexpr const auto& kNames = EnumTraits<Key>::values;
static_assert(std::size(EnumTraits<Key>::values) == static_cast<std::size_t>(kKeyCount));

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view keyName(Key key) {
  auto i = static_cast<std::size_t>(key);
  return i < std::size(kNames) ? kNames[i].second : std::string_view("None");
}

std::optional<Key> keyFromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
  if (equalsIgnoreCase(name, "Enter")) return Key::Return;
  // Key::None is not a key one can press, so it is never parsed.
  for (std::size_t i = 1; i < std::size(kNames); ++i)
    if (equalsIgnoreCase(name, kNames[i].second)) return kNames[i].first;
  return std::nullopt;
}

}  // namespace prowl
