// Ad identifiers from the settings file.
#include "game/ads/MedaitionSetting.h"

#include <nlohmann/json.hpp>

#include "engine/scene/JsonReader.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {
namespace {

// The "mediation" record: every identifier is required, as non-empty text.
struct MediationIds {
  std::string admobApId;
  std::string admobBannerAdId;
  std::string admobIntertetitalAdId;
  std::string admobRewardedAdId;
  std::string admobRectangleAdId;
  std::string testAdDeviceId;

  static void describe(RecordBuilder<MediationIds>& r) {
    r.required("admobApId", &MediationIds::admobApId);
    r.required("admobBannerAdId", &MediationIds::admobBannerAdId);
    r.required("admobIntertetitalAdId", &MediationIds::admobIntertetitalAdId);
    r.required("admobRewardedAdId", &MediationIds::admobRewardedAdId);
    r.required("admobRectangleAdId", &MediationIds::admobRectangleAdId);
    r.required("testAdDeviceId", &MediationIds::testAdDeviceId);
    // Being present is not enough: an empty text fails too, reported at the name of its own field.
    // The loop goes over the described fields, so an identifier added to the list above is checked
    // without further code.
    r.check([](const MediationIds& ids, const ReadContext& where) {
      for (const auto& f : RecordInfo<MediationIds>::get().fields)
        if (f.get(ids).template get<std::string>().empty()) where.at(f.name).fail("a non-empty identifier");
    });
  }
};

}  // namespace

void MedaitionSetting::load(const std::filesystem::path& settingsFile) {
  ReadContext c;
  c.file = JsonReader::assetName(settingsFile);
  const Json doc = JsonReader::readFile(settingsFile, c.file);
  if (!doc.is_object()) c.fail("a settings record");
  auto m = doc.find("mediation");
  if (m == doc.end()) c.at("mediation").fail("a record of ad identifiers");
  // Everything is read into a local record first. A read or check that throws leaves this function
  // before the first assignment below, so the shared values never end up half old and half new.
  MediationIds ids;
  FieldCodec<MediationIds>::read(*m, ids, c.at("mediation"));
  // Only reached with a fully valid record. An identifier added to MediationIds also needs its own
  // move here, or it is read and then dropped.
  admobApId = std::move(ids.admobApId);
  admobBannerAdId = std::move(ids.admobBannerAdId);
  admobIntertetitalAdId = std::move(ids.admobIntertetitalAdId);
  admobRewardedAdId = std::move(ids.admobRewardedAdId);
  admobRectangleAdId = std::move(ids.admobRectangleAdId);
  testAdDeviceId = std::move(ids.testAdDeviceId);
}

}  // namespace prowl
