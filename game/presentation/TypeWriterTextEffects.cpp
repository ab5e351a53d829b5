// The type-writer effect.
#include "game/presentation/TypeWriterTextEffects.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/presentation/AudioScript.h"

namespace prowl {

namespace {
// Reveals fullText through a coroutine, started in onStart, that cuts a longer prefix at each
// step. Lengths are counted in UTF-8 characters, not bytes: a byte of the form 10xxxxxx continues
// a character, and characterCount and prefix both skip it, so their counts agree.
bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

void TypeWriterTextEffects::describe(TypeBuilder<TypeWriterTextEffects>& t) {
  t.name("TypeWriterTextEffects");
  t.field("fullText", &TypeWriterTextEffects::fullText);
  t.field("delay", &TypeWriterTextEffects::delay);
  t.field("activeSound", &TypeWriterTextEffects::activeSound);
  t.state("currentText", &TypeWriterTextEffects::currentText);
  t.check([](TypeWriterTextEffects& self, const ReadContext& where) {
    // The negated comparison also rejects NaN, for which delay >= 0 is false.
    if (!(self.delay >= 0)) where.at("delay").fail("a delay of 0 seconds or more");
  });
}

std::size_t TypeWriterTextEffects::characterCount(const std::string& text) {
  std::size_t n = 0;
  for (char c : text)
    if (!continuesCharacter(c)) ++n;
  return n;
}

std::string TypeWriterTextEffects::prefix(const std::string& text, std::size_t characters) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < text.size(); ++end) {
    if (continuesCharacter(text[end])) continue;
    // Stops at the lead byte after the last wanted character. For "é!" (3 bytes) and 1 character,
    // byte 0 raises seen to 1, byte 1 is skipped, and byte 2 stops with end at 2.
    if (seen++ == characters) break;
  }
  return text.substr(0, end);
}

void TypeWriterTextEffects::onStart() { start(ShowText()); }

// fullText is read at every step, so a text set by a sibling during the first frame is the one typed.
Sequence TypeWriterTextEffects::ShowText() {
  // Runs from 0 up to and including the count, so 3 characters take 4 steps, the first showing an
  // empty text.
  for (std::size_t i = 0; i <= characterCount(fullText); ++i) {
    currentText = prefix(fullText, i);
    if (Text* text = getComponent<Text>()) text->text = currentText;
    if (activeSound) AudioScript::playIfPresent(&AudioScript::PlayTypeSound);
    co_await realtime(delay);
  }
}

}  // namespace prowl
