// Registers the game's ad types and reads their settings file (assets/config/ads.json); a missing
// or bad file throws DataError. Needs the adsdk and consent packages installed to run.
#pragma once

namespace prowl {

class Engine;

void installAds(Engine& engine);

}  // namespace prowl
