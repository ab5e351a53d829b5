// A hint that names the hunt's controls for the device the player last used: in `format`,
// {sprint}, {bite}, {special}, {howl} and {jump} become the key on a keyboard and the button on a
// gamepad; on a touch screen `touchFormat` shows instead, as the on-screen buttons carry their
// names. With `showSeconds` set it is a first-seconds hint: it fades after that much play and then
// hides for good.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Image;
class Text;

class KeyHint : public Behaviour {
 public:
  static void describe(TypeBuilder<KeyHint>& t);

  std::string format;
  std::string touchFormat;
  float showSeconds = 0;  // 0: it stays
  float fadeSeconds = 1;
  bool nameMouse = true;  // a key's mouse button too ("F / Left click"); off where room is short

  // `format` with its controls named for `device`; a placeholder it does not know stays as written.
  static std::string Render(std::string_view format, std::string_view touchFormat, const Input& input,
                            InputDevice device, bool nameMouse = true);
  // The key or gamepad button of one action ("bite"), with the mouse button bound to the same key
  // when asked; empty for an unknown action.
  static std::string ControlName(std::string_view action, const Input& input, InputDevice device,
                                 bool nameMouse = true);

 protected:
  void onEnable() override;
  void update() override;

 private:
  void show(InputDevice device);
  void setOpacity(float alpha);

  Ref<Text> label_;
  Ref<Image> backdrop_;  // an image on the hint's own object fades with the text
  float labelAlpha_ = 1, backdropAlpha_ = 1;
  float opacity_ = 1;
  InputDevice shownFor_ = InputDevice::KeyboardMouse;
  bool written_ = false;
  float shownTime_ = 0;
};

}  // namespace prowl
