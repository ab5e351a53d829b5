// The game's web and store addresses, read from the settings file assets/config/links.json
// ("links" record) and handed to the address opener, so buttons and dialogs name a link
// ("link:website") and no address is built into a scene or the code. A link is one address, or
// one per platform ({"desktop": ..., "android": ...}) where the phone opens its store instead.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace prowl {

class Engine;

class GameLinks {
 public:
  // The links for `platform` ("desktop" or "android"). A missing file, a bad record or an address
  // the opener would refuse throws DataError naming the place.
  static std::map<std::string, std::string, std::less<>> read(const std::filesystem::path& settingsFile,
                                                              const std::string& platform);
  // Reads the engine's settings file and gives its links to the opener.
  static void install(Engine& engine);
};

}  // namespace prowl
