// Model cache by name.
#include "engine/model/ModelLibrary.h"

#include <algorithm>

#include "engine/core/AssetsFolder.h"
#include "engine/core/DataError.h"
#include "engine/model/ModelLoader.h"
#include "engine/scene/JsonReader.h"

namespace prowl {

// Serves models by name out of a map that fills as names are asked for. A lookup tries the map,
// then checks the name, then loads the JSON file and stores the result. Later calls share that
// same object, and models registered from code go into the same map.
ModelLibrary::ModelLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ModelLibrary::defaultFolder() { return assetsFolderBesideExecutable() / "models"; }

bool ModelLibrary::validName(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::shared_ptr<const Model> ModelLibrary::get(std::string_view name) {
  if (auto it = models_.find(name); it != models_.end()) return it->second;
  // Checked before the path is built: '.' and '/' are refused, so a name like "../x" cannot leave
  // the folder.
  if (!validName(name)) {
    throw DataError("", "model '" + std::string(name) + "'",
                    "a model name of letters, digits, '_' and '-' (a name, not a path)");
  }
  const auto path = folder_ / (std::string(name) + ".json");
  const std::string expected = "an existing model file for the model '" + std::string(name) + "'";
  const AssetFileState state = assetFileState(path);
  if (state.isMissing()) throw DataError::atReferrer(JsonReader::assetName(path), expected);
  if (!state.isFile()) throw DataError(JsonReader::assetName(path), "", "a readable model file (" + state.reason + ")");
  auto model = ModelLoader::fromFile(path);
  // Reached only when loading did not throw, so a failed name is not remembered and the next call
  // tries the file again.
  models_.emplace(std::string(name), model);
  return model;
}

std::shared_ptr<const Model> ModelLibrary::find(std::string_view name, std::string* error) {
  // Only DataError becomes a null result; other exceptions pass through.
  try {
    return get(name);
  } catch (const DataError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

void ModelLibrary::add(std::shared_ptr<const Model> model) {
  // Replaces an entry of the same name; holders of the old pointer keep their model.
  if (model) models_[model->name()] = std::move(model);
}

std::vector<std::string> ModelLibrary::available() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace prowl
