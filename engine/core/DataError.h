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

 private:
  std::string file_;
  std::string place_;
  std::string expected_;
};

// Thrown by a reference whose target is missing or destroyed; caught per behaviour call like any error.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace prowl
