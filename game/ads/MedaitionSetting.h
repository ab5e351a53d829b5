// The ad identifiers of the mediation set-up, read from the settings file assets/config/ads.json
// ("mediation" record) so that no identifier is built into the code.
#pragma once

#include <filesystem>
#include <string>

namespace prowl {

class MedaitionSetting {
 public:
  static inline std::string admobApId;
  static inline std::string admobBannerAdId;
  static inline std::string admobIntertetitalAdId;
  static inline std::string admobRewardedAdId;
  static inline std::string admobRectangleAdId;
  static inline std::string testAdDeviceId;

  // Reads the "mediation" record of the settings file: every identifier, as text, and nothing else.
  // A missing file or a bad record throws DataError and leaves the values as they were.
  static void load(const std::filesystem::path& settingsFile);
};

}  // namespace prowl
