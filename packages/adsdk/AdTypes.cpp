// Names and sizes of the SDK's values.
#include "packages/adsdk/AdTypes.h"

namespace prowl {

namespace {

// Translates between names and values by searching small fixed tables: the EnumTraits lists for
// enum names and kBannerSizes for banner dimensions. An enum value not listed gives "?", and a
// size name not listed gives an empty optional. Size names must match exactly, including case.
struct NamedSize {
  std::string_view name;
  glm::vec2 size;
};

constexpr NamedSize kBannerSizes[] = {
    {"BANNER_SIZE_320_50", {320, 50}}, {"BANNER_SIZE_320_100", {320, 100}}, {"BANNER_SIZE_300_250", {300, 250}},
    {"BANNER_SIZE_468_60", {468, 60}}, {"BANNER_SIZE_728_90", {728, 90}},
};

template <class E>
std::string_view nameOf(E e) {
  for (const auto& [value, name] : EnumTraits<E>::values)
    if (value == e) return name;
  return "?";
}

}  // namespace

std::string_view bannerPositionName(BannerPosition p) { return nameOf(p); }

std::string_view consentStatusName(ConsentStatus s) { return nameOf(s); }

std::optional<glm::vec2> bannerSizeNamed(std::string_view sizeName) {
  for (const auto& s : kBannerSizes)
    if (s.name == sizeName) return s.size;
  return std::nullopt;
}

}  // namespace prowl
