// Loads models by name from a folder (assets/models by default) and keeps each one once.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/Model.h"

namespace prowl {

class ModelLibrary {
 public:
  explicit ModelLibrary(std::filesystem::path folder = defaultFolder());

  static std::filesystem::path defaultFolder();

  // The model `<folder>/<name>.json`, loaded on first use. A name is letters, digits, '_' and '-'
  // only, never a path. Throws DataError for a bad name, a missing file or a bad model.
  std::shared_ptr<const Model> get(std::string_view name);
  // Nothing when it cannot be loaded; the reason is in `error` when given.
  std::shared_ptr<const Model> find(std::string_view name, std::string* error = nullptr);

  // Registers a model built in code (tests, tools); it wins over a file of the same name.
  void add(std::shared_ptr<const Model> model);
  // Names of the models in the folder, sorted.
  std::vector<std::string> available() const;
  const std::filesystem::path& folder() const { return folder_; }

  static bool validName(std::string_view name);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const Model>, std::less<>> models_;
};

}  // namespace prowl
