// Keyboard key codes and their names as automation and data files write them ("F", "LeftShift").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/scene/EnumTraits.h"

namespace prowl {

// One list makes the enum, the names and the data-file table, so they cannot drift apart.
// clang-format off
#define PROWL_KEYS(ENTRY)                                                                                      \
  ENTRY(None)                                                                                                  \
  ENTRY(A) ENTRY(B) ENTRY(C) ENTRY(D) ENTRY(E) ENTRY(F) ENTRY(G) ENTRY(H) ENTRY(I) ENTRY(J) ENTRY(K) ENTRY(L)  \
  ENTRY(M) ENTRY(N) ENTRY(O) ENTRY(P) ENTRY(Q) ENTRY(R) ENTRY(S) ENTRY(T) ENTRY(U) ENTRY(V) ENTRY(W) ENTRY(X)  \
  ENTRY(Y) ENTRY(Z)                                                                                            \
  ENTRY(Alpha0) ENTRY(Alpha1) ENTRY(Alpha2) ENTRY(Alpha3) ENTRY(Alpha4)                                        \
  ENTRY(Alpha5) ENTRY(Alpha6) ENTRY(Alpha7) ENTRY(Alpha8) ENTRY(Alpha9)                                        \
  ENTRY(UpArrow) ENTRY(DownArrow) ENTRY(LeftArrow) ENTRY(RightArrow)                                           \
  ENTRY(Space) ENTRY(Return) ENTRY(Escape) ENTRY(Tab) ENTRY(Backspace) ENTRY(Delete) ENTRY(Insert)             \
  ENTRY(Home) ENTRY(End) ENTRY(PageUp) ENTRY(PageDown)                                                         \
  ENTRY(LeftShift) ENTRY(RightShift) ENTRY(LeftControl) ENTRY(RightControl) ENTRY(LeftAlt) ENTRY(RightAlt)     \
  ENTRY(F1) ENTRY(F2) ENTRY(F3) ENTRY(F4) ENTRY(F5) ENTRY(F6) ENTRY(F7) ENTRY(F8) ENTRY(F9) ENTRY(F10)         \
  ENTRY(F11) ENTRY(F12)                                                                                        \
  ENTRY(Minus) ENTRY(Equals) ENTRY(Comma) ENTRY(Period) ENTRY(Slash) ENTRY(Semicolon) ENTRY(Quote)             \
  ENTRY(LeftBracket) ENTRY(RightBracket) ENTRY(Backslash) ENTRY(BackQuote)
// clang-format on

enum class Key : std::uint8_t {
#define PROWL_KEY_ENUM(name) name,
  PROWL_KEYS(PROWL_KEY_ENUM)
#undef PROWL_KEY_ENUM
      Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The canonical name of a key ("LeftShift"); "None" for Key::None.
std::string_view keyName(Key key);

// Parses a key name, ignoring case. Digits may be written "Alpha1" or "1", Return also "Enter".
std::optional<Key> keyFromName(std::string_view name);

template <>
struct EnumTraits<Key> {
#define PROWL_KEY_ENTRY(name) std::pair<Key, std::string_view>{Key::name, #name},
  static constexpr std::pair<Key, std::string_view> values[] = {PROWL_KEYS(PROWL_KEY_ENTRY)};
#undef PROWL_KEY_ENTRY
};

}  // namespace prowl
