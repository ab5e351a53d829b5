// A thing the minimap shows: an icon at the object's position and, optionally, a circle area of a
// radius in metres around it (a hunting zone, a nest). Either can be hidden on its own.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/scene/EnumTraits.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class MinimapSystem;

enum class MinimapIconShape { Circle, Square, Triangle };

template <>
struct EnumTraits<MinimapIconShape> {
  static constexpr std::pair<MinimapIconShape, std::string_view> values[] = {{MinimapIconShape::Circle, "Circle"},
                                                                             {MinimapIconShape::Square, "Square"},
                                                                             {MinimapIconShape::Triangle, "Triangle"}};
};

class MinimapItem : public Behaviour {
 public:
  static void describe(TypeBuilder<MinimapItem>& t);
  ~MinimapItem() override;

  MinimapIconShape shape = MinimapIconShape::Circle;
  Color iconColor = Color::rgba(1, 0.3f, 0.2f, 1);
  float iconSize = 18;     // reference-frame units on the map
  std::string label;       // the legend's entry for this kind of item; empty: not in the legend
  float circleRadius = 0;  // m; 0 draws no circle area
  Color circleColor = Color::rgba(1, 0.3f, 0.2f, 0.35f);
  bool iconVisible = true;
  bool circleAreaVisible = true;

  void hideIcon() { iconVisible = false; }
  void showIcon() { iconVisible = true; }
  void hideCircleArea() { circleAreaVisible = false; }
  void showCircleArea() { circleAreaVisible = true; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  MinimapSystem* system_ = nullptr;
};

}  // namespace prowl
