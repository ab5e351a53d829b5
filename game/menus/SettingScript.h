// The settings panel: the master volume and the graphics quality level, and what PC players expect
// beside them (look sensitivity, inverted look, fullscreen, a page of the controls). Every choice is
// kept in the store and applied as soon as it changes; applyStored puts them back at launch.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Engine;
class Image;
class Slider;
class Text;
class Toggle;

class SettingScript : public Behaviour {
 public:
  static void describe(TypeBuilder<SettingScript>& t);

  Ref<Slider> audioSlider;  // 0..1
  Ref<Text> qualityText;    // the chosen level's name; optional
  // One per level, lowest first (optional): the chosen one lit, the others dimmed.
  std::vector<Ref<Image>> qualityButtons;
  // Optional PC settings; the panel works without any of them.
  Ref<Slider> lookSensitivitySlider;
  Ref<Text> lookSensitivityText;
  Ref<Toggle> invertLookToggle;
  Ref<Toggle> fullscreenToggle;
  Ref<GameObject> controlsPanel;

  void ChangeSound(float vol);
  void SetQuality(int index);
  void ChangeLookSensitivity(float sensitivity);
  void SetInvertLook(bool on);
  void SetFullscreen(bool on);
  void ShowControls();

  int qualityLevel() const;

  // At launch, before any panel opens: the stored quality level (a fresh install stores the engine's
  // starting one) and fullscreen. The look settings the input layer reads itself.
  static void applyStored(Engine& engine);

 protected:
  void onStart() override;
  void onEnable() override;

 private:
  void selectQuality(int index);
  void showLookSettings();
};

}  // namespace prowl
