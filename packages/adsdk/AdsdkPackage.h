// Installs the ads SDK package: the SDK manager (with the test-ad simulator on android).
#pragma once

namespace prowl {

class Engine;

void installAdsdk(Engine& engine);

}  // namespace prowl
