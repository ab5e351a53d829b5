// The settings panel's volume and quality.
#include "game/menus/SettingScript.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/play/PrefKeys.h"

namespace prowl {

void SettingScript::describe(TypeBuilder<SettingScript>& t) {
  t.name("SettingScript");
  t.field("audioSlider", &SettingScript::audioSlider);
  t.field("qualityText", &SettingScript::qualityText);
  t.op("ChangeSound", &SettingScript::ChangeSound);
  t.op("SetQuality", &SettingScript::SetQuality);
  t.property("quality", &SettingScript::qualityLevel);
}

void SettingScript::onStart() {
  Store& store = engine().require<StoreSystem>().store();
  audioSlider->setValue(PrefKeys::kSound.get(store));
  selectQuality(PrefKeys::kQuality.get(store));
}

void SettingScript::ChangeSound(float vol) {
  AudioListener::setVolume(engine(), vol);
  PrefKeys::kSound.set(engine().require<StoreSystem>().store(), AudioListener::volume(engine()));
}

void SettingScript::SetQuality(int index) {
  selectQuality(index);
  PrefKeys::kQuality.set(engine().require<StoreSystem>().store(), quality_);
}

// An index outside the offered levels (a damaged store, a bad binding) selects the nearest one.
void SettingScript::selectQuality(int index) {
  quality_ = std::clamp(index, 0, static_cast<int>(kQualityNames.size()) - 1);
  if (qualityText) qualityText->text = std::string(kQualityNames[quality_]);
}

}  // namespace prowl
