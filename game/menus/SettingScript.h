// The settings panel: the master volume slider and the graphics quality level, both kept in the
// store and applied as soon as they change.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Slider;
class Text;

class SettingScript : public Behaviour {
 public:
  static void describe(TypeBuilder<SettingScript>& t);

  Ref<Slider> audioSlider;  // 0..1
  Ref<Text> qualityText;    // the chosen level's name; optional

  void ChangeSound(float vol);
  void SetQuality(int index);

  // The quality levels the panel offers, lowest first.
  static constexpr std::array<std::string_view, 3> kQualityNames{"Low", "Medium", "High"};
  int qualityLevel() const { return quality_; }

 protected:
  void onStart() override;

 private:
  void selectQuality(int index);

  int quality_ = 0;
};

}  // namespace prowl
