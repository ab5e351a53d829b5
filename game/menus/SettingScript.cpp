// The settings panel's volume, quality and PC settings.
#include "game/menus/SettingScript.h"

#include <cstdio>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/DisplaySettings.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/menus/MenuHelpers.h"
#include "game/play/PrefKeys.h"

namespace prowl {

namespace {

// Connects the settings panel's controls with the audio listener, display, input system and store.
// A change goes to the live system first; volume, quality and fullscreen are then written to the
// store from here, while look settings are handed to the input system. In the other direction,
// onStart fills volume and quality from the store, and onEnable mirrors the current look and
// fullscreen state. applyStored is static and needs no panel, so it can run before one exists.
const Color kChosen{0.95f, 0.72f, 0.22f, 1};
const Color kOffered{0.45f, 0.42f, 0.36f, 1};

}  // namespace

void SettingScript::describe(TypeBuilder<SettingScript>& t) {
  using S = SettingScript;
  t.name("SettingScript");
  t.field("audioSlider", &S::audioSlider);
  t.field("qualityText", &S::qualityText);
  t.field("qualityButtons", &S::qualityButtons);
  t.field("lookSensitivitySlider", &S::lookSensitivitySlider);
  t.field("lookSensitivityText", &S::lookSensitivityText);
  t.field("invertLookToggle", &S::invertLookToggle);
  t.field("fullscreenToggle", &S::fullscreenToggle);
  t.field("controlsPanel", &S::controlsPanel);
  t.op("ChangeSound", &S::ChangeSound);
  t.op("SetQuality", &S::SetQuality);
  t.op("ChangeLookSensitivity", &S::ChangeLookSensitivity);
  t.op("SetInvertLook", &S::SetInvertLook);
  t.op("SetFullscreen", &S::SetFullscreen);
  t.op("ShowControls", &S::ShowControls);
  t.property("quality", &S::qualityLevel);
}

void SettingScript::applyStored(Engine& engine) {
  auto* stores = engine.system<StoreSystem>();
  auto* display = engine.system<DisplaySettings>();
  if (!stores || !display) return;
  Store& store = stores->store();
  // A fresh install keeps the engine's starting level by storing it: the panel then opens on a level
  // that exists instead of reading the absent key as the lowest one.
  if (store.hasKey(PrefKeys::kQuality.name()))
    display->setQualityLevel(PrefKeys::kQuality.get(store));
  else
    PrefKeys::kQuality.set(store, display->qualityLevel());
  // There is no hasKey test here, unlike quality: an absent key is simply read, and a non-zero
  // number means fullscreen.
  display->setFullscreen(PrefKeys::kFullscreen.get(store) != 0);
}

void SettingScript::onStart() {
  Store& store = engine().require<StoreSystem>().store();
  audioSlider->setValue(PrefKeys::kSound.get(store));
  // Calls selectQuality rather than SetQuality, so starting the panel applies and shows the level
  // without writing the store.
  selectQuality(PrefKeys::kQuality.get(store));
}

// Each opening shows what holds now: F11 may have left fullscreen, another panel the look.
void SettingScript::onEnable() {
  showLookSettings();
  // Set without notifying, so mirroring the display does not come back through SetFullscreen as if
  // the player had clicked.
  if (fullscreenToggle)
    if (auto* display = engine().system<DisplaySettings>())
      fullscreenToggle->setIsOnWithoutNotify(display->fullscreen());
}

void SettingScript::ChangeSound(float vol) {
  AudioListener::setVolume(engine(), vol);
  // Stores the volume read back from the listener, so the store holds what is in effect rather
  // than the raw argument.
  PrefKeys::kSound.set(engine().require<StoreSystem>().store(), AudioListener::volume(engine()));
}

void SettingScript::SetQuality(int index) {
  selectQuality(index);
  // The level is read back after the selection: with three levels, an index of 9 selects level 2,
  // and 2 is stored.
  PrefKeys::kQuality.set(engine().require<StoreSystem>().store(), qualityLevel());
}

// An index outside the offered levels (a damaged store, a bad binding) selects the nearest one.
void SettingScript::selectQuality(int index) {
  DisplaySettings& display = engine().require<DisplaySettings>();
  display.setQualityLevel(index);
  if (qualityText) qualityText->text = std::string(display.quality().name);
  // Compares with the level in effect, not with index, so an out-of-range index still lights the
  // right button; an empty slot is skipped but keeps its place, since position is the level.
  for (std::size_t i = 0; i < qualityButtons.size(); ++i)
    if (qualityButtons[i])
      qualityButtons[i]->color = static_cast<int>(i) == display.qualityLevel() ? kChosen : kOffered;
}

int SettingScript::qualityLevel() const { return engine().require<DisplaySettings>().qualityLevel(); }

void SettingScript::ChangeLookSensitivity(float sensitivity) {
  InputSystem& input = engine().require<InputSystem>();
  // Copies the whole settings and changes one member, so the invert choice survives; SetInvertLook
  // keeps the sensitivity the same way.
  LookSettings look = input.lookSettings();
  look.sensitivity = sensitivity;
  input.setLookSettings(look);
  showLookSettings();
}

void SettingScript::SetInvertLook(bool on) {
  InputSystem& input = engine().require<InputSystem>();
  LookSettings look = input.lookSettings();
  look.invert = on;
  input.setLookSettings(look);
}

void SettingScript::SetFullscreen(bool on) {
  engine().require<DisplaySettings>().setFullscreen(on);
  PrefKeys::kFullscreen.set(engine().require<StoreSystem>().store(), on ? 1 : 0);
}

void SettingScript::ShowControls() {
  MenuHelpers::click();
  if (controlsPanel) controlsPanel->setActive(true);
}

void SettingScript::showLookSettings() {
  const LookSettings look = engine().require<InputSystem>().lookSettings();
  if (lookSensitivitySlider) lookSensitivitySlider->setValueWithoutNotify(look.sensitivity);
  if (lookSensitivityText) {
    char buf[16];
    // One decimal, so 1.47 reads "1.5x"; snprintf cuts text longer than 15 characters to fit the
    // buffer.
    std::snprintf(buf, sizeof buf, "%.1fx", static_cast<double>(look.sensitivity));
    lookSensitivityText->text = buf;
  }
  if (invertLookToggle) invertLookToggle->setIsOnWithoutNotify(look.invert);
}

}  // namespace prowl
