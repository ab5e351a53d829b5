// The one reader of JSON for data files and automation requests: nesting and number range are
// checked while reading, and every refusal names the file, the line and column, and what was
// expected.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/scene/ReadContext.h"

namespace prowl {

class JsonReader {
 public:
  // Parses `text`; `file` names it in the DataError of a refusal.
  static Json parse(std::string_view text, const std::string& file);
  // Reads and parses a file; messages name it by `shownAs`, or by assetName(path) when empty. A file
  // that is not there is refused with DataError::atReferrer(shown, `whenMissing`), for the
  // place that named it; a folder, a link loop or an unreadable file is refused as that file's fault.
  static Json readFile(const std::filesystem::path& path, const std::string& shownAs = {},
                       const std::string& whenMissing = "an existing file");

  // A file as messages show it: relative to the innermost enclosing folder called "assets"
  // ("sounds/bark.json"); a file outside the assets as given.
  static std::string assetName(const std::filesystem::path& path);
};

}  // namespace prowl
