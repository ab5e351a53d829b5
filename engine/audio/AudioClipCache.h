// A folder of synthesised clips, one file per recipe text, so a start-up reads samples instead of
// synthesising them again. Files are checked on the way back in; a damaged one is rebuilt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace prowl {

class AudioClipCache {
 public:
  explicit AudioClipCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The key of a recipe: a hash of its text and of the synthesiser's version.
  static std::uint64_t keyOf(std::string_view recipeText);
  std::filesystem::path fileFor(const std::string& name, std::uint64_t key) const;

  // Nothing when there is no file for the key, or when it is damaged (then `problem` says why).
  std::optional<AudioClip> load(const std::string& name, std::uint64_t key, std::string& problem) const;
  // Writes through a temporary file so a reader never sees half a clip; false with `problem` set
  // when the folder or file cannot be written.
  bool store(std::uint64_t key, const AudioClip& clip, std::string& problem) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace prowl
