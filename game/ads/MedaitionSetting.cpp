// Ad identifiers from the settings file.
#include "game/ads/MedaitionSetting.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/DataError.h"
#include "engine/scene/SceneLoader.h"

namespace prowl {

void MedaitionSetting::load(const std::filesystem::path& settingsFile) {
  const std::string file = settingsFile.string();
  const Json doc = SceneLoader::readJson(settingsFile);
  if (!doc.is_object()) throw DataError(file, "", "a settings record");
  auto m = doc.find("mediation");
  if (m == doc.end() || !m->is_object()) throw DataError(file, "/mediation", "a record of ad identifiers");

  std::array<std::pair<const char*, std::string*>, 6> ids = {{
      {"admobApId", &admobApId},
      {"admobBannerAdId", &admobBannerAdId},
      {"admobIntertetitalAdId", &admobIntertetitalAdId},
      {"admobRewardedAdId", &admobRewardedAdId},
      {"admobRectangleAdId", &admobRectangleAdId},
      {"testAdDeviceId", &testAdDeviceId},
  }};
  std::array<std::string, 6> read;
  for (auto it = m->begin(); it != m->end(); ++it) {
    bool known = false;
    for (const auto& [name, target] : ids) known = known || it.key() == name;
    if (!known) throw DataError(file, "/mediation/" + it.key(), "one of the known ad identifiers");
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string place = std::string("/mediation/") + ids[i].first;
    auto v = m->find(ids[i].first);
    if (v == m->end()) throw DataError(file, place, "an identifier (text)");
    if (!v->is_string()) throw DataError(file, place, "text");
    read[i] = v->get<std::string>();
  }
  for (std::size_t i = 0; i < ids.size(); ++i) *ids[i].second = std::move(read[i]);
}

}  // namespace prowl
