// Clips by name: built from assets/sounds/<name>.json (or read back from the clip cache) or decoded
// from <name>.wav on first use, then shared. Clips made in code can be added under their own name.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace prowl {

class AudioClipLibrary {
 public:
  explicit AudioClipLibrary(std::filesystem::path directory = {});

  void setDirectory(std::filesystem::path directory);
  const std::filesystem::path& directory() const { return directory_; }
  // Keeps synthesised clips in `folder` (by recipe text) so later starts read them back;
  // `report` hears of damaged or unwritable cache files. An empty folder synthesises every time.
  void setCache(std::filesystem::path folder, std::function<void(const std::string&)> report);

  // The clip called `name`, or null when no such clip exists. A file that exists but cannot be
  // read throws DataError once; later calls answer null without reading it again.
  std::shared_ptr<const AudioClip> find(const std::string& name);
  bool exists(const std::string& name) const;
  void add(AudioClip clip);

  // Names of the clips on disk and added in code, sorted.
  std::vector<std::string> names() const;
  // Builds every clip on disk now, so a bad file is refused at start (throws the first DataError).
  void loadAll();
  std::size_t loadedCount() const { return clips_.size(); }

  // A clip name is a plain file stem: letters, digits, '_', '-', '.', not starting with '.'.
  // Anything else (a path, "..") would let a scene reach files outside the sound folder.
  static bool isValidName(std::string_view name);

 private:
  std::shared_ptr<const AudioClip> buildRecipe(const std::string& name, const std::filesystem::path& recipe) const;

  std::filesystem::path directory_;
  std::filesystem::path cacheFolder_;
  std::function<void(const std::string&)> report_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::map<std::string, bool, std::less<>> failed_;
};

}  // namespace prowl
