// Values the ads SDK speaks in: banner positions, consent status, ad providers and the call log.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/EnumTraits.h"

namespace prowl {

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

template <>
struct EnumTraits<BannerPosition> {
  static constexpr std::pair<BannerPosition, std::string_view> values[] = {
      {BannerPosition::Top, "Top"},
      {BannerPosition::Bottom, "Bottom"},
      {BannerPosition::TopLeft, "TopLeft"},
      {BannerPosition::TopRight, "TopRight"},
      {BannerPosition::BottomLeft, "BottomLeft"},
      {BannerPosition::BottomRight, "BottomRight"}};
};

std::string_view bannerPositionName(BannerPosition p);

// Banner sizes by the SDK's names ("BANNER_SIZE_320_50" is 320 x 50); nothing for an unknown name.
std::optional<glm::vec2> bannerSizeNamed(std::string_view sizeName);

// The SDK's consent status: undecided, or whether ads may be personalised.
enum class ConsentStatus { Unknown, NonPersonalized, Personalized };

template <>
struct EnumTraits<ConsentStatus> {
  static constexpr std::pair<ConsentStatus, std::string_view> values[] = {
      {ConsentStatus::Unknown, "Unknown"},
      {ConsentStatus::NonPersonalized, "NonPersonalized"},
      {ConsentStatus::Personalized, "Personalized"}};
};

std::string_view consentStatusName(ConsentStatus s);

// An ad network that serves the app, as a consent update lists it.
struct AdProvider {
  std::string id;
  std::string name;
  std::string privacyPolicyUrl;
  std::string serviceArea;
};

// One entry of the SDK's call log: a call the game made ("loadBanner", "showRewarded", ...) with its
// immediate result, or an event the SDK delivered ("rewardedLoaded", "rewardCompleted", ...).
struct AdCall {
  std::string kind;
  std::optional<BannerPosition> position;  // banner calls
  std::string size;                        // banner loads
  std::string result;
  bool event = false;
  long frame = 0;
};

}  // namespace prowl
