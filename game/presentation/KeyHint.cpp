// Control hints by the device last used.
#include "game/presentation/KeyHint.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/ControlsPage.h"
#include "game/player/PlayerCatController.h"

namespace prowl {

namespace {

struct Action {
  std::string_view name;
  Key key;                  // Key::None for a named button
  std::string_view button;  // the named button it presses instead
};

using C = PlayerCatController;
constexpr Action kActions[] = {{"sprint", C::kSprintKey, {}},
                               {"bite", C::kAttackKey, {}},
                               {"special", C::kSpecialKey, {}},
                               {"howl", C::kHowlKey, {}},
                               {"jump", Key::None, "Jump"}};

}  // namespace

void KeyHint::describe(TypeBuilder<KeyHint>& t) {
  t.name("KeyHint");
  t.field("format", &KeyHint::format);
  t.field("touchFormat", &KeyHint::touchFormat);
  t.field("showSeconds", &KeyHint::showSeconds);
  t.field("fadeSeconds", &KeyHint::fadeSeconds);
  t.field("nameMouse", &KeyHint::nameMouse);
  t.state("shownTime", &KeyHint::shownTime_);
}

std::string KeyHint::ControlName(std::string_view action, const Input& input, InputDevice device, bool nameMouse) {
  const auto* a =
      std::find_if(std::begin(kActions), std::end(kActions), [&](const Action& x) { return x.name == action; });
  if (a == std::end(kActions)) return {};
  if (device == InputDevice::Gamepad) {
    const auto pads = a->key != Key::None ? input.gamepadControls(a->key) : input.gamepadControls(a->button);
    if (!pads.empty()) return std::string(pads.front());
  }
  if (a->key != Key::None) {
    // A mouse button bound to the same key is how most players bite: name it beside the key.
    std::string name = ControlsPage::keyLabel(a->key);
    if (nameMouse)
      for (std::string_view mouse : input.mouseControls(a->key)) (name += " / ") += mouse;
    return name;
  }
  const std::vector<Key> keys = input.buttonKeys(a->button);
  return keys.empty() ? std::string() : ControlsPage::keyLabel(keys.front());
}

std::string KeyHint::Render(std::string_view format, std::string_view touchFormat, const Input& input,
                            InputDevice device, bool nameMouse) {
  if (device == InputDevice::Touch) return std::string(touchFormat);
  std::string out;
  std::size_t at = 0;
  while (at < format.size()) {
    const std::size_t open = format.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : format.find('}', open);
    if (close == std::string_view::npos) break;
    out += format.substr(at, open - at);
    const std::string name = ControlName(format.substr(open + 1, close - open - 1), input, device, nameMouse);
    out += name.empty() ? format.substr(open, close - open + 1) : std::string_view(name);
    at = close + 1;
  }
  out += format.substr(std::min(at, format.size()));
  return out;
}

void KeyHint::onEnable() {
  if (!label_) {
    label_ = getComponent<Text>();
    // Its children may not count as active yet while the object itself is being switched on.
    if (!label_) label_ = gameObject().getComponentInChildren<Text>(true);
    backdrop_ = getComponent<Image>();
    if (label_) labelAlpha_ = label_->alpha();
    if (backdrop_) backdropAlpha_ = backdrop_->alpha();
  }
  written_ = false;
  show(engine().require<InputSystem>().input().lastDevice());
}

void KeyHint::update() {
  const InputDevice device = engine().require<InputSystem>().input().lastDevice();
  if (!written_ || device != shownFor_) show(device);
  if (showSeconds <= 0) return;
  shownTime_ += engine().time().deltaTime;
  const float fading = fadeSeconds > 0 ? (shownTime_ - showSeconds) / fadeSeconds : shownTime_ - showSeconds;
  if (fading > 0) setOpacity(1 - std::min(fading, 1.0f));
  if (shownTime_ >= showSeconds + std::max(fadeSeconds, 0.0f)) gameObject().setActive(false);
}

void KeyHint::show(InputDevice device) {
  shownFor_ = device;
  written_ = true;
  if (!label_) return;
  label_->text = Render(format, touchFormat, engine().require<InputSystem>().input(), device, nameMouse);
  setOpacity(opacity_);
}

// Nothing to say (a touch screen with no touch text): the backdrop goes too.
void KeyHint::setOpacity(float alpha) {
  opacity_ = alpha;
  if (label_ && label_->text.empty()) alpha = 0;
  // The widgets' own colours, not a canvas group: fading them needs no new layout.
  if (label_) label_->setAlpha(labelAlpha_ * alpha);
  if (backdrop_) backdrop_->setAlpha(backdropAlpha_ * alpha);
}

}  // namespace prowl
