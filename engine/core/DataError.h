// The one error type for refused data: names the file, the place inside it and what was expected.
#pragma once

#include <stdexcept>
#include <string>

namespace prowl {

class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string place, std::string expected);

  const std::string& file() const { return file_; }
  const std::string& place() const { return place_; }
  const std::string& expected() const { return expected_; }

  // The same error seen from an enclosing file or place (a prefab inside a scene, a field inside a record).
  DataError inFile(const std::string& file) const;

  // The fault of whatever named the file, which reports it at its own place: the file is not there
  // at all, or naming it there would loop. Every other refusal (unreadable, a folder, bad content)
  // names the file itself.
  static DataError atReferrer(std::string file, std::string expected);
  bool isReferrersFault() const { return referrersFault_; }

  // The refusal of another file, with the place that named it added to the message; the first
  // (innermost) referrer is kept.
  DataError namedAt(const std::string& file, const std::string& place) const;
  const std::string& referrer() const { return referrer_; }

 private:
  std::string file_;
  std::string place_;
  std::string expected_;
  bool referrersFault_ = false;
  std::string referrer_;
};

// Thrown by a reference whose target is missing or destroyed; caught per behaviour call like any error.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace prowl
