// The one JSON reader: nesting limit, numbers a double cannot hold, places as line and column,
// and file names relative to the assets folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/DataLimits.h"
#include "engine/scene/JsonReader.h"

namespace prowl {
namespace {

// The nth opening bracket sits at column n, so a refusal's column tells the depth at which parsing
// stopped.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Hands back the DataError that parsing raises, so a test can check its parts. ADD_FAILURE is used
// because FAIL() returns void, and the empty error lets the caller's checks run on.
DataError refusal(const std::string& text) {
  try {
    JsonReader::parse(text, "scenes/X.json");
  } catch (const DataError& e) {
    return e;
  }
  ADD_FAILURE() << "accepted " << text.substr(0, 80);
  return DataError("", "", "");
}

TEST(JsonReader, NestingUpToTheLimitIsReadAndOneMoreIsRefusedWhereItStarts) {
  EXPECT_NO_THROW(JsonReader::parse(nested(limits::kMaxNesting), "x"));
  // The outer object is level 1, so the 64th bracket is level 65. After two spaces of indent it
  // stands at column 2 + 64 = 66.
  const DataError e = refusal("{\"a\":\n  " + nested(limits::kMaxNesting) + "}");
  EXPECT_EQ(e.file(), "scenes/X.json");
  EXPECT_EQ(e.place(), "line 2 column " + std::to_string(2 + limits::kMaxNesting));
  // The 64 here and the column 65 below are literals and must change along with kMaxNesting.
  EXPECT_NE(e.expected().find("nested at most 64"), std::string::npos);
  EXPECT_EQ(refusal(nested(100000)).place(), "line 1 column 65");
  // Brackets inside text are not nesting.
  EXPECT_NO_THROW(JsonReader::parse("[\"" + std::string(1000, '[') + "\\\"\"]", "x"));
}

TEST(JsonReader, NumbersBeyondADoubleAndMalformedTextNameLineAndColumn) {
  const DataError big = refusal("{\n  \"x\": 1e400\n}");
  // Column 8 is where the number itself starts, after two spaces, the quoted key, the colon and a
  // space.
  EXPECT_EQ(big.place(), "line 2 column 8");
  EXPECT_NE(big.expected().find("1e400"), std::string::npos) << big.what();
  const DataError bad = refusal("{\n  \"objects\": [\n    {\"name\": }\n]}");
  EXPECT_EQ(bad.place(), "line 3 column 14");
  EXPECT_EQ(bad.expected(), "well-formed JSON");
  EXPECT_EQ(std::string(bad.what()), "scenes/X.json: at line 3 column 14: expected well-formed JSON");
  // The second number is 2^64 - 1, which a double would round, so it must stay an integer.
  EXPECT_EQ(JsonReader::parse("[1e308, 18446744073709551615]", "x")[1].get<std::uint64_t>(), 18446744073709551615u);
}

TEST(JsonReader, ANulByteAfterTheValueIsRefusedAsTrailingContent) {
  using namespace std::string_literals;
  // The s suffix keeps the text past the NUL; a plain literal would end there. The object fills
  // columns 1 to 13.
  const DataError e = refusal("{\"op\":\"step\"}\0{\"op\":\"quit\"}"s);
  EXPECT_EQ(e.place(), "line 1 column 14");
  EXPECT_NE(e.expected().find("nothing after the JSON value"), std::string::npos) << e.what();
  EXPECT_EQ(refusal("[1]\n\0"s).place(), "line 2 column 1");
  // Inside a value a NUL is malformed text, as any raw control character.
  EXPECT_EQ(refusal("[\"a\0b\"]"s).expected(), "well-formed JSON");
}

TEST(JsonReader, FilesAreNamedRelativeToTheAssetsFolder) {
  EXPECT_EQ(JsonReader::assetName("/home/a/prowl/assets/sounds/bark.json"), "sounds/bark.json");
  EXPECT_EQ(JsonReader::assetName("/tmp/copy/assets/build.json"), "build.json");
  // With no assets folder in the path, the name stays whole.
  EXPECT_EQ(JsonReader::assetName("/tmp/other/x.json"), "/tmp/other/x.json");
  try {
    JsonReader::readFile("/tmp/copy/assets/scenes/NoSuch.json");
    FAIL();
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "scenes/NoSuch.json");
  }
}

}  // namespace
}  // namespace prowl
