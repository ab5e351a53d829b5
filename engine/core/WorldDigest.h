// The state of the whole world as text (every object's activity and pose, every readable field of
// its components) and as a hash of it: two runs that agree on it agree on everything the game holds.
#pragma once

#include <cstdint>
#include <string>

namespace prowl {

class Engine;

std::string worldDigestText(Engine& engine);
std::uint64_t worldDigest(Engine& engine);

}  // namespace prowl
