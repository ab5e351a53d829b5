// Formatting of refused-data messages.
#include "engine/core/DataError.h"

namespace prowl {

namespace {
// Composes the what() text from file, place and expectation; with the first two empty it begins
// "data: at /: expected".
std::string format(const std::string& file, const std::string& place, const std::string& expected) {
  std::string msg = file.empty() ? std::string("data") : file;
  msg += ": at ";
  msg += place.empty() ? std::string("/") : place;
  msg += ": expected ";
  msg += expected;
  return msg;
}
}  // namespace

// The base is initialised first, so format reads the strings before the members move them away.
DataError::DataError(std::string file, std::string place, std::string expected)
    : std::runtime_error(format(file, place, expected)),
      file_(std::move(file)),
      place_(std::move(place)),
      expected_(std::move(expected)) {}

// An error that already names a file keeps it, so the innermost file wins.
DataError DataError::inFile(const std::string& file) const {
  return file_.empty() ? DataError(file, place_, expected_) : *this;
}

}  // namespace prowl
