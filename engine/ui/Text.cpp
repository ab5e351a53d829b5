// Text labels. Labels let pointers through by default, so a caption never steals its button's press.
#include "engine/ui/Text.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void Text::describe(TypeBuilder<Text>& t) {
  t.name("Text");
  t.base<Graphic>();
  t.field("raycastTarget", &Text::raycastTarget, false);
  t.field("text", &Text::text, std::string());
  t.field("fontSize", &Text::fontSize, 32);
  t.field("alignment", &Text::alignment, TextAnchor::MiddleCenter);
  t.field("fontStyle", &Text::fontStyle, FontStyle::Normal);
  t.field("richText", &Text::richText, true);
  t.check([](Text& self, const ReadContext& where) {
    if (self.fontSize <= 0 || self.fontSize > 1024) where.at("fontSize").fail("a font size from 1 to 1024");
  });
}

}  // namespace prowl
