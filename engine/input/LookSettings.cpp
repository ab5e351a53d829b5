// Look preferences in the store.
#include "engine/input/LookSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/store/Store.h"

namespace prowl {

LookSettings LookSettings::read(const Store& store) {
  LookSettings s;
  s.invert = store.getInt(kInvertKey) != 0;
  // The key test keeps the 1.0 default when nothing is stored.
  if (store.hasKey(kSensitivityKey)) s.sensitivity = store.getFloat(kSensitivityKey);
  return s.clamped();
}

void LookSettings::write(Store& store) const {
  // Clamping here matters because setLookSettings passes the caller's raw values.
  const LookSettings s = clamped();
  store.setInt(kInvertKey, s.invert ? 1 : 0);
  store.setFloat(kSensitivityKey, s.sensitivity);
}

LookSettings LookSettings::clamped() const {
  LookSettings s = *this;
  // NaN would pass through std::clamp unchanged, so non-finite values reset to 1.0; 9.0 becomes
  // 5.0.
  s.sensitivity = std::isfinite(sensitivity) ? std::clamp(sensitivity, kMinSensitivity, kMaxSensitivity) : 1.0f;
  return s;
}

}  // namespace prowl
