// Loads the animal info assets by name from a folder (assets/animals) and keeps each one once, so
// every viewer that names an animal shares the same record.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/EngineSystem.h"
#include "game/menus/RenderAnimal_Info.h"

namespace prowl {

class RenderAnimalInfoLibrary : public EngineSystem {
 public:
  explicit RenderAnimalInfoLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

  int order() const override { return systemOrder::GameAssets; }

  // `<folder>/<name>.json`, loaded on first use. Throws DataError for a name that is not a plain
  // name, a missing file or a bad record.
  RenderAnimalInfoRef get(std::string_view name);

  static RenderAnimalInfoRef fromJson(const Json& doc, const std::string& name, const std::string& file);

 private:
  std::filesystem::path folder_;
  std::map<std::string, RenderAnimalInfoRef, std::less<>> infos_;
};

}  // namespace prowl
