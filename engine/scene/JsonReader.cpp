// JSON reading with limits: a bracket scan refuses deep nesting before the parser builds anything,
// and the parser's own errors (syntax, numbers beyond double range) come back with line and column.
#include "engine/scene/JsonReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/AssetsFolder.h"
#include "engine/scene/DataLimits.h"

namespace prowl {
namespace {

std::string lineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < std::min(offset, text.size()); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + " column " + std::to_string(column);
}

// Refuses nesting deeper than the limit; strings are skipped so brackets inside them do not count.
void checkNesting(std::string_view text, const std::string& file) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (ch == '\\')
        escaped = true;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > limits::kMaxNesting)
        throw DataError(file, lineAndColumn(text, i),
                        "lists and records nested at most " + std::to_string(limits::kMaxNesting) + " deep");
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
}

// Builds the document like the library's own parser, but keeps where and why it stopped.
class Builder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit Builder(Json& out) : json_sax_dom_parser(out, false) {}

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    // 406: a number that does not fit a double (1e400), placed where it starts; everything else is
    // malformed text, placed at the character that broke it.
    const bool range = ex.id == 406;
    const std::size_t back = range ? token.size() : 1;
    offset = position >= back ? position - back : 0;
    expected = range ? "a number within the range of a double (" + token + " is not)" : "well-formed JSON";
    return false;
  }

  std::size_t offset = 0;
  std::string expected;
};

}  // namespace

Json JsonReader::parse(std::string_view text, const std::string& file) {
  checkNesting(text, file);
  Json out;
  Builder builder(out);
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || !builder.expected.empty())
    throw DataError(file, lineAndColumn(text, builder.offset),
                    builder.expected.empty() ? "well-formed JSON" : builder.expected);
  // The parser takes a NUL byte for the end of its input, so whatever follows one would be ignored.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos)
    throw DataError(file, lineAndColumn(text, nul), "nothing after the JSON value (a NUL byte and more follow it)");
  return out;
}

std::string JsonReader::assetName(const std::filesystem::path& path) {
  const std::filesystem::path normal = path.lexically_normal();
  std::filesystem::path relative;
  for (const auto& part : normal) {
    if (part == "assets")
      relative.clear();
    else
      relative /= part;
  }
  return relative != normal ? relative.generic_string() : path.generic_string();
}

Json JsonReader::readFile(const std::filesystem::path& path, const std::string& shownAs,
                          const std::string& whenMissing) {
  const std::string shown = shownAs.empty() ? assetName(path) : shownAs;
  const AssetFileState state = assetFileState(path);
  if (state.isMissing()) throw DataError::atReferrer(shown, whenMissing);
  if (!state.isFile()) throw DataError(shown, "", "a readable file (" + state.reason + ")");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(shown, "", "a readable file (" + std::string(std::strerror(errno)) + ")");
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), shown);
}

}  // namespace prowl
