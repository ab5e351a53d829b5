// Text labels. Labels let pointers through by default, so a caption never steals its button's press.
#include "engine/ui/Text.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void Text::describe(TypeBuilder<Text>& t) {
  t.name("Text");
  t.base<Graphic>();
  t.field("raycastTarget", &Text::raycastTarget);
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("alignment", &Text::alignment);
  t.field("fontStyle", &Text::fontStyle);
  t.field("richText", &Text::richText);
  t.check([](Text& self, const ReadContext& where) {
    if (self.fontSize <= 0 || self.fontSize > 1024) where.at("fontSize").fail("a font size from 1 to 1024");
  });
}

}  // namespace prowl
