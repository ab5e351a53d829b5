// Installs the ads SDK package.
#include "packages/adsdk/AdsdkPackage.h"

#include "engine/core/Engine.h"
#include "packages/adsdk/MobileAds.h"

namespace prowl {

void installAdsdk(Engine& engine) {
  if (!engine.system<MobileAds>()) engine.addSystem<MobileAds>();
}

}  // namespace prowl
