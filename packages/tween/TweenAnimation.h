// A tween configured in a scene on the object it animates: a panel that scales and fades in when
// activated, and can be played backwards to close it. The tween is kept after it completes, so it
// can be rewound; enabling the object again plays it again from its start.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "packages/tween/Ease.h"
#include "packages/tween/TextScrambler.h"
#include "packages/tween/TweenHandle.h"

namespace prowl {

template <class T>
class TypeBuilder;

enum class TweenKind {
  Move,       // world position (vector)
  LocalMove,  // local position (vector)
  Scale,      // local scale (vector)
  Fade,       // opacity of the object's canvas group, else its image, else its text (value)
  Fill,       // fill amount of the object's image (value)
  Value,      // value of the object's slider (value)
  Text,       // the object's text (text)
};

template <>
struct EnumTraits<TweenKind> {
  static constexpr std::pair<TweenKind, std::string_view> values[] = {
      {TweenKind::Move, "Move"}, {TweenKind::LocalMove, "LocalMove"}, {TweenKind::Scale, "Scale"},
      {TweenKind::Fade, "Fade"}, {TweenKind::Fill, "Fill"},           {TweenKind::Value, "Value"},
      {TweenKind::Text, "Text"},
  };
};

template <>
struct EnumTraits<ScrambleMode> {
  static constexpr std::pair<ScrambleMode, std::string_view> values[] = {
      {ScrambleMode::None, "None"}, {ScrambleMode::Numerals, "Numerals"}, {ScrambleMode::Custom, "Custom"}};
};

class TweenAnimation : public Behaviour {
 public:
  static void describe(TypeBuilder<TweenAnimation>& t);

  std::string id;
  TweenKind kind = TweenKind::Scale;
  float duration = 1;
  float delay = 0;
  Ease ease = kDefaultEase;
  bool playOnEnable = true;
  bool snapping = false;
  bool unscaled = false;
  // Without `hasFrom` the tween starts from the value the target has when it starts.
  bool hasFrom = false;
  float fromValue = 0;
  float toValue = 1;
  glm::vec3 fromVector{0, 0, 0};
  glm::vec3 toVector{1, 1, 1};
  std::string fromText;
  std::string toText;
  bool richText = false;
  ScrambleMode scramble = ScrambleMode::None;
  std::string scrambleChars;

  float getDuration() const { return duration; }
  // Starts the configured tween from its start (replacing the one this component made before).
  void play();
  // All tweens of this object, or those with `tweenId`, from where they stand back to their start.
  void playBackwards();
  void playBackwardsById(const std::string& tweenId);
  void playForward();
  TweenHandle tween() const { return tween_; }

 protected:
  void onEnable() override;
  void onDestroy() override;

 private:
  TweenHandle tween_;
};

}  // namespace prowl
