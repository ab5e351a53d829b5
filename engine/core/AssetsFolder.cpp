// The assets folder found from the running executable's own path.
#include "engine/core/AssetsFolder.h"

namespace prowl {

std::filesystem::path assetsFolderBesideExecutable() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto folder = exe.parent_path().parent_path() / "share" / "prowl" / "assets";
  if (!std::filesystem::is_directory(folder, ec)) return {};
  return folder;
}

}  // namespace prowl
