// Rich-text markup parsing with style stacks; closing a tag that is not open is shown as text.
#include "engine/render/RichText.h"

#include <charconv>
#include <cmath>

namespace prowl {

namespace {

// Walks the text once from tag to tag and hands each stretch between tags to a lambda, which
// stamps it with the style on top of a stack. An opening tag copies that top style, changes one
// field and pushes the copy; its closing tag pops it, which brings the outer style back. The
// colour helpers write their result only on success, so one can be tried after the other on the
// same field.
bool namedColor(std::string_view name, Color& out) {
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},
      {"lime", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.65f, 0, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"aqua", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"brown", {0.65f, 0.16f, 0.16f, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}},
  };
  for (const auto& n : kNames) {
    if (name == n.name) {
      out = n.color;
      return true;
    }
  }
  return false;
}

bool hexColor(std::string_view v, Color& out) {
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Three passes for "#rrggbb" leave alpha at 1; "#rrggbbaa" takes a fourth. "#ff8000" gives 1,
  // 128/255 (about 0.502) and 0.
  for (std::size_t i = 0; i * 2 + 1 < v.size(); ++i) {
    unsigned value = 0;
    const char* b = v.data() + 1 + i * 2;
    auto [end, ec] = std::from_chars(b, b + 2, value, 16);
    // Parsing stops at the first character that is not a hex digit, so "#1g0000" ends one short
    // and is refused.
    if (ec != std::errc() || end != b + 2) return false;
    c[i] = float(value) / 255.0f;
  }
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

bool sameStyle(const TextRun& a, const TextRun& b) {
  return a.color == b.color && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

}  // namespace

std::vector<TextRun> RichText::parse(std::string_view text, const TextRun& base, bool markup) {
  std::vector<TextRun> runs;
  // Stays one entry longer than open, since both are pushed and popped together, so back() is
  // valid even with no tag open.
  std::vector<TextRun> styles{base};  // the top is the style in force
  std::vector<std::string> open;      // names of open tags, innermost last
  const auto emit = [&](std::string_view piece) {
    if (piece.empty()) return;
    TextRun style = styles.back();
    // Joins across tags that changed nothing: "a<b></b>c" becomes one run, "ac".
    if (!runs.empty() && sameStyle(runs.back(), style)) {
      runs.back().text.append(piece);
      return;
    }
    style.text = std::string(piece);
    runs.push_back(std::move(style));
  };
  if (!markup) {
    emit(text);
    return runs;
  }

  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      emit(text.substr(i));
      break;
    }
    emit(text.substr(i, lt - i));
    const std::size_t gt = text.find('>', lt);
    if (gt == std::string_view::npos) {
      emit(text.substr(lt));
      break;
    }
    const std::string_view tag = text.substr(lt + 1, gt - lt - 1);
    bool understood = false;
    if (!tag.empty() && tag[0] == '/') {
      const std::string_view name = tag.substr(1);
      // Only the innermost tag can close. In "<b><i>x</b>" the "</b>" meets an open "i", so it is
      // kept as text and both styles stay in force.
      if (!open.empty() && open.back() == name) {
        open.pop_back();
        styles.pop_back();
        understood = true;
      }
    } else {
      TextRun style = styles.back();
      const std::size_t eq = tag.find('=');
      const std::string_view name = tag.substr(0, eq);
      const std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
      if (name == "b" && eq == std::string_view::npos) {
        style.bold = understood = true;
      } else if (name == "i" && eq == std::string_view::npos) {
        style.italic = understood = true;
      } else if (name == "color" && !value.empty()) {
        understood = hexColor(value, style.color) || namedColor(value, style.color);
      } else if (name == "size" && !value.empty()) {
        float size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a number, so "24px" fails; from_chars also accepts "inf" and
        // "nan", which the last test turns away.
        understood = ec == std::errc() && end == value.data() + value.size() && size > 0 && std::isfinite(size);
        if (understood) style.size = size;
      }
      if (understood) {
        open.emplace_back(name);
        styles.push_back(std::move(style));
      }
    }
    if (!understood) emit(text.substr(lt, gt - lt + 1));
    i = gt + 1;
  }
  return runs;
}

}  // namespace prowl
