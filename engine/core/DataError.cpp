// Formatting of refused-data messages.
#include "engine/core/DataError.h"

namespace prowl {

namespace {
// For example, "a.json: at /gain: expected a number (named by b.json at /sound)". An empty place
// is shown as "/", the document root.
std::string format(const std::string& file, const std::string& place, const std::string& expected,
                   const std::string& referrer = {}) {
  std::string msg = file.empty() ? std::string("data") : file;
  msg += ": at ";
  msg += place.empty() ? std::string("/") : place;
  msg += ": expected ";
  msg += expected;
  if (!referrer.empty()) msg += " (named by " + referrer + ")";
  return msg;
}
}  // namespace

// The base class is initialised first, so format reads the three strings before they are moved
// into the members.
DataError::DataError(std::string file, std::string place, std::string expected)
    : std::runtime_error(format(file, place, expected)),
      file_(std::move(file)),
      place_(std::move(place)),
      expected_(std::move(expected)) {}

// Fills in a file only where none is set, so the innermost name survives as the error passes
// outward.
DataError DataError::inFile(const std::string& file) const {
  if (!file_.empty()) return *this;
  DataError e(file, place_, expected_);
  e.referrersFault_ = referrersFault_;
  return e;
}

DataError DataError::namedAt(const std::string& file, const std::string& place) const {
  if (!referrer_.empty() || file_.empty() || file_ == file) return *this;
  const std::string referrer = file + " at " + (place.empty() ? std::string("/") : place);
  DataError e(*this);
  // The text of a runtime_error cannot be edited, so only the base part is replaced; the copied
  // fields, including the referrer's-fault flag, stay.
  static_cast<std::runtime_error&>(e) = std::runtime_error(format(file_, place_, expected_, referrer));
  e.referrer_ = referrer;
  return e;
}

DataError DataError::atReferrer(std::string file, std::string expected) {
  DataError e(std::move(file), "", std::move(expected));
  e.referrersFault_ = true;
  return e;
}

}  // namespace prowl
