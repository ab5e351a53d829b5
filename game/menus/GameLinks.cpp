// Named addresses from the settings file.
#include "game/menus/GameLinks.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/ReadContext.h"
#include "packages/consent/UrlOpener.h"

namespace prowl {

namespace {

// Loads the named links for one platform and hands them to the opener. install calls read, which
// passes each address through this check, so an address the opener refuses stops the load and not
// a later button press.
std::string address(const Json& value, const ReadContext& where) {
  if (!value.is_string()) where.fail("a web or store address as text");
  const std::string url = value.get<std::string>();
  if (auto why = UrlOpener::refusal(url)) where.fail("a web or store address (" + *why + ")");
  return url;
}

}  // namespace

std::map<std::string, std::string, std::less<>> GameLinks::read(const std::filesystem::path& settingsFile,
                                                                const std::string& platform) {
  ReadContext c;
  c.file = JsonReader::assetName(settingsFile);
  const Json doc = JsonReader::readFile(settingsFile, c.file);
  // A document that is not an object gets end() too, so one test covers it and a missing record.
  auto links = doc.is_object() ? doc.find("links") : doc.end();
  if (links == doc.end() || !links->is_object()) c.at("links").fail("a record of named addresses");
  std::map<std::string, std::string, std::less<>> out;
  for (const auto& [name, value] : links->items()) {
    const ReadContext at = c.at("links").at(name);
    if (!value.is_object()) {
      out[name] = address(value, at);
      continue;
    }
    for (const char* each : {"desktop", "android"})
      if (!value.contains(each)) at.at(each).fail("the address on " + std::string(each));
    // Unknown names are refused, so a misspelt platform is reported and not ignored.
    for (const auto& [key, _] : value.items())
      if (key != "desktop" && key != "android") at.at(key).fail("only \"desktop\" and \"android\" addresses");
    // Both are checked, whichever platform runs.
    const std::string chosen = platform == "android" ? "android" : "desktop";
    for (const char* each : {"desktop", "android"}) {
      std::string url = address(value.at(each), at.at(each));
      // Only the chosen address is kept; any platform other than "android" takes the desktop one.
      if (each == chosen) out[name] = std::move(url);
    }
  }
  return out;
}

void GameLinks::install(Engine& engine) {
  // Without an opener the settings file is not even read.
  if (auto* opener = engine.system<UrlOpener>())
    opener->setLinks(read(engine.assetPath("config/links.json"), engine.config().platform));
}

}  // namespace prowl
