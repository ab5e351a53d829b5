// A text label: size in reference units, colour, alignment inside its rectangle, and whether
// <b>, <i>, <color=…> and <size=…> tags are read as markup.
#pragma once

#include <string>

#include "engine/scene/EnumTraits.h"
#include "engine/ui/Graphic.h"

namespace prowl {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

template <>
struct EnumTraits<TextAnchor> {
  static constexpr std::pair<TextAnchor, std::string_view> values[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"}};
};

template <>
struct EnumTraits<FontStyle> {
  static constexpr std::pair<FontStyle, std::string_view> values[] = {{FontStyle::Normal, "Normal"},
                                                                      {FontStyle::Bold, "Bold"},
                                                                      {FontStyle::Italic, "Italic"},
                                                                      {FontStyle::BoldAndItalic, "BoldAndItalic"}};
};

class Text : public Graphic {
 public:
  static void describe(TypeBuilder<Text>& t);

  Text() { raycastTarget = false; }  // labels let pointers through to what lies under them

  std::string text;
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  FontStyle fontStyle = FontStyle::Normal;
  bool richText = true;

  bool isText() const override { return true; }
};

}  // namespace prowl
