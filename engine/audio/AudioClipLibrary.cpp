// Clips by name, built or decoded on first use and cached.
#include "engine/audio/AudioClipLibrary.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/SoundSynth.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/AssetsFolder.h"
#include "engine/core/DataError.h"
#include "engine/scene/JsonReader.h"

namespace prowl {

// Hands out shared, read-only clips by name, from memory when possible and otherwise from files in
// one folder. find() looks in clips_, then builds a recipe through buildRecipe() or decodes a WAV,
// and keeps the result. A name whose file raised a DataError goes into failed_ and is not tried
// again until setDirectory() or add() clears it.
AudioClipLibrary::AudioClipLibrary(std::filesystem::path directory) : directory_(std::move(directory)) {}

// Clips already in memory stay and still win over files of the same name in the new folder; only
// failed names get another try.
void AudioClipLibrary::setDirectory(std::filesystem::path directory) {
  directory_ = std::move(directory);
  failed_.clear();
}

// An empty folder turns the disk cache off. The report function may be empty too.
void AudioClipLibrary::setCache(std::filesystem::path folder, std::function<void(const std::string&)> report) {
  cacheFolder_ = std::move(folder);
  report_ = std::move(report);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::buildRecipe(const std::string& name,
                                                               const std::filesystem::path& recipe) const {
  const std::string file = JsonReader::assetName(recipe);
  // Opened as binary so the cache key is computed from the file's exact bytes.
  std::ifstream in(recipe, std::ios::binary);
  if (!in) throw DataError(file, "", "a readable sound recipe file (" + std::string(std::strerror(errno)) + ")");
  std::stringstream text;
  text << in.rdbuf();
  const std::string recipeText = text.str();
  // Deferred, so a cache hit neither parses nor synthesises.
  const auto synthesise = [&] { return SoundSynth::build(JsonReader::parse(recipeText, file), name, file); };
  if (cacheFolder_.empty()) return std::make_shared<const AudioClip>(synthesise());

  const AudioClipCache cache(cacheFolder_);
  const std::uint64_t key = AudioClipCache::keyOf(recipeText);
  std::string problem;
  if (auto clip = cache.load(name, key, problem)) return std::make_shared<const AudioClip>(std::move(*clip));
  // An empty problem just means no file for this key, so it goes unreported.
  if (!problem.empty() && report_) report_(problem);
  auto clip = std::make_shared<const AudioClip>(synthesise());
  // A failed store is only reported; the clip is still returned.
  if (!cache.store(key, *clip, problem) && report_) report_(problem);
  return clip;
}

// Names become file names under the folder, so separators and a leading dot are refused: "a/b" and
// "../x" fail, "step.v2" passes.
bool AudioClipLibrary::isValidName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool AudioClipLibrary::exists(const std::string& name) const {
  if (clips_.count(name)) return true;
  if (!isValidName(name) || directory_.empty()) return false;
  // Anything standing at either name counts: find() then says what is wrong with it, naming it.
  return !assetFileState(directory_ / (name + ".json")).isMissing() ||
         !assetFileState(directory_ / (name + ".wav")).isMissing();
}

// Returns null for an invalid, absent or previously failed name, and throws when a file is first
// found bad. A recipe beats a WAV of the same name, even when the recipe is broken. Absence is not
// remembered, so a file added later is found.
std::shared_ptr<const AudioClip> AudioClipLibrary::find(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (!isValidName(name) || directory_.empty() || failed_.count(name)) return nullptr;
  const auto recipe = directory_ / (name + ".json");
  const auto wav = directory_ / (name + ".wav");
  try {
    std::shared_ptr<const AudioClip> clip;
    const AssetFileState recipeState = assetFileState(recipe);
    const AssetFileState wavState = assetFileState(wav);
    if (recipeState.isFile())
      clip = buildRecipe(name, recipe);
    else if (!recipeState.isMissing())
      throw DataError(JsonReader::assetName(recipe), "", "a readable sound recipe file (" + recipeState.reason + ")");
    else if (wavState.isFile())
      clip = std::make_shared<const AudioClip>(WavCodec::load(wav));
    else if (!wavState.isMissing())
      throw DataError(JsonReader::assetName(wav), "", "a readable WAV file (" + wavState.reason + ")");
    else
      return nullptr;
    clips_.emplace(name, clip);
    return clip;
  } catch (const DataError&) {
    failed_.emplace(name, true);
    throw;
  }
}

// The name is copied before the clip is moved from. An existing clip is replaced, while holders of
// the old pointer keep theirs.
void AudioClipLibrary::add(AudioClip clip) {
  std::string name = clip.name();
  failed_.erase(name);
  clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

// The set sorts the names and merges those found twice, such as a loaded clip and its file.
std::vector<std::string> AudioClipLibrary::names() const {
  std::set<std::string> out;
  for (const auto& [n, c] : clips_) out.insert(n);
  std::error_code ec;
  if (!directory_.empty() && std::filesystem::is_directory(directory_, ec))
    for (const auto& e : std::filesystem::directory_iterator(directory_, ec)) {
      const auto ext = e.path().extension();
      const auto stem = e.path().stem().string();
      if ((ext == ".json" || ext == ".wav") && isValidName(stem)) out.insert(stem);
    }
  return {out.begin(), out.end()};
}

// Iterates over a copy, so find() may add to clips_. A DataError ends the loop at that name.
void AudioClipLibrary::loadAll() {
  for (const auto& n : names()) find(n);
}

}  // namespace prowl
