// Where a program finds the game's assets: beside its executable, in the installed layout
// (bin/prowl with share/prowl/assets), which the build tree mirrors.
#pragma once

#include <filesystem>

namespace prowl {

// <folder of the running executable>/../share/prowl/assets when that folder exists, else empty.
std::filesystem::path assetsFolderBesideExecutable();

}  // namespace prowl
