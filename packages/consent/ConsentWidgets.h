// Small builders for the dialogs' widget trees: panels, labels, buttons and toggles placed by
// anchors in the 1920 x 1080 reference frame.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Binding.h"
#include "engine/ui/RectLayout.h"

namespace prowl {

class Button;
class GameObject;
class Text;
class Toggle;
class Transform;
class World;

class ConsentWidgets {
 public:
  static RectAnchors centered(float width, float height, float x = 0, float y = 0);
  // A strip across the parent's width at a distance from its top edge.
  static RectAnchors topRow(float fromTop, float height, float inset = 40);
  static RectAnchors stretch();

  static GameObject& panel(World& world, Transform& parent, std::string name, const RectAnchors& place, Color color);
  static Text& label(World& world, Transform& parent, std::string name, std::string text, int fontSize,
                     const RectAnchors& place);
  // A button with a caption; a click runs `onClick`.
  static Button& button(World& world, Transform& parent, std::string name, std::string caption,
                        const RectAnchors& place, Binding onClick);
  static Toggle& toggle(World& world, Transform& parent, std::string name, bool on, const RectAnchors& place);
};

}  // namespace prowl
