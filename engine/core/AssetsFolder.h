// Where a program finds the game's assets: beside its executable, in the installed layout
// (bin/prowl with share/prowl/assets), which the build tree mirrors; and what stands at an asset's
// path, found without throwing so a damaged folder is refused as data, never as a crash.
#pragma once

#include <filesystem>
#include <string>

namespace prowl {

// <folder of the running executable>/../share/prowl/assets when that folder exists, else empty.
std::filesystem::path assetsFolderBesideExecutable();

struct AssetFileState {
  enum class Kind { File, Missing, NotAFile, Unreachable };
  Kind kind = Kind::Missing;
  std::string reason;  // why it cannot be read, for NotAFile and Unreachable ("a folder stands there")

  bool isFile() const { return kind == Kind::File; }
  bool isMissing() const { return kind == Kind::Missing; }
};

// Follows links; a loop, a name the system refuses or a folder in the way each come back with a reason.
AssetFileState assetFileState(const std::filesystem::path& path);

}  // namespace prowl
