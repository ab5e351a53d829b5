// Which build of the game is running: a hash of the executable itself, so a recording made by any
// other build (another commit, another compiler, other flags) is told apart.
#pragma once

#include <string>

namespace prowl {

std::string buildId();

}  // namespace prowl
