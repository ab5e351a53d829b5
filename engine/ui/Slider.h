// A value in a range, shown by a fill and a handle and set by pressing or dragging along it. The
// value is always inside the range (and whole when wholeNumbers is on); setting a different value
// runs the value list with the new value, as a drag does.
#pragma once

#include "engine/core/Ref.h"
#include "engine/input/Rect.h"
#include "engine/scene/Binding.h"
#include "engine/scene/EnumTraits.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace prowl {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumTraits<SliderDirection> {
  static constexpr std::pair<SliderDirection, std::string_view> values[] = {
      {SliderDirection::LeftToRight, "LeftToRight"},
      {SliderDirection::RightToLeft, "RightToLeft"},
      {SliderDirection::BottomToTop, "BottomToTop"},
      {SliderDirection::TopToBottom, "TopToBottom"}};
};

class Slider : public Selectable {
 public:
  static void describe(TypeBuilder<Slider>& t);

  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  Event<float> onValueChanged;

  float value() const { return clampValue(value_); }
  void setValue(float v) { set(v, true); }
  void setValueWithoutNotify(float v) { set(v, false); }
  float normalizedValue() const;
  void setNormalizedValue(float n);

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Changing the range or the rounding clamps the value again (and reports a change).
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool on);

  // The range (either order of the bounds), then rounding to whole numbers when on.
  float clampValue(float v) const;
  // The value under a pointer at `position` along `area` (reference units).
  void setValueFromPointer(glm::vec2 position, const Rect& area);
  bool horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  }
  bool reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }

 protected:
  void awake() override;

 private:
  void set(float v, bool notify);
  void set(float v, bool notify, float before);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace prowl
