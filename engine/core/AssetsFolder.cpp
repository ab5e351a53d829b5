// The assets folder found from the running executable's own path, and what stands at an asset's path.
#include "engine/core/AssetsFolder.h"

#include <cerrno>
#include <system_error>

namespace prowl {

// Resolves Linux's /proc/self/exe link, so the working directory does not matter. Two parent steps
// drop the program name and its folder: /opt/game/bin/prowl gives /opt/game/share/prowl/assets.
// Failures go into the error code and end as an empty path.
std::filesystem::path assetsFolderBesideExecutable() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto folder = exe.parent_path().parent_path() / "share" / "prowl" / "assets";
  if (!std::filesystem::is_directory(folder, ec)) return {};
  return folder;
}

AssetFileState assetFileState(const std::filesystem::path& path) {
  using Kind = AssetFileState::Kind;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) {
    // not_a_directory means a parent in the path is itself a file, so nothing can exist below it
    // and the asset counts as missing.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return {Kind::Missing, {}};
    if (ec.value() == ELOOP) return {Kind::Unreachable, "a symbolic link that leads round in a loop stands there"};
    if (ec == std::errc::filename_too_long) return {Kind::Unreachable, "the name is longer than the system allows"};
    return {Kind::Unreachable, "it cannot be reached (" + ec.message() + ")"};
  }
  switch (status.type()) {
    case std::filesystem::file_type::not_found:
      // Repeats the answer given for the error code, so an absent path is Missing whichever way
      // status reports it.
      return {Kind::Missing, {}};
    case std::filesystem::file_type::regular:
      return {Kind::File, {}};
    case std::filesystem::file_type::directory:
      return {Kind::NotAFile, "a folder stands there"};
    // Devices, pipes and sockets, for example.
    default:
      return {Kind::NotAFile, "something other than a file stands there"};
  }
}

}  // namespace prowl
