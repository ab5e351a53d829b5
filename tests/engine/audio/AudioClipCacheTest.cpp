// The clip cache: a later start reads back the very samples synthesis made; a damaged or foreign
// file is reported and rebuilt; a changed recipe gets its own file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/DataError.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

// Sends a recipe in a temporary folder through AudioClipLibrary several times and compares the
// samples, the cache files and the reports. Each load() builds a new library over the same
// folders, so only the disk carries anything from one call to the next, and a second call stands
// for a later start of the program. Cache trouble is expected through the callback given to
// setCache, while a bad recipe is expected to throw DataError.
class AudioClipCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("prowl-clipcache-" + std::to_string(::getpid()));
    // A run that ended early could have left a folder under the same process id, and its cache
    // files would upset the counts.
    fs::remove_all(root);
    fs::create_directories(root / "sounds");
    writeRecipe(
        R"({"layers":[{"source":"saw","freq":220,"duration":0.2,"filters":[{"type":"lowpass","cutoff":900}]}]})");
  }
  void TearDown() override { fs::remove_all(root); }

  // Opening the stream truncates the file, so each call replaces the whole recipe. The temporary
  // closes at the end of the statement, before a load can read it.
  void writeRecipe(const std::string& text) { std::ofstream(root / "sounds" / "growl.json") << text; }
  std::vector<std::string> reports;
  // The library is gone on return and the shared pointer keeps the clip alive. Reports add up over
  // calls until a test clears them.
  std::shared_ptr<const AudioClip> load() {
    AudioClipLibrary library(root / "sounds");
    library.setCache(root / "cache", [this](const std::string& m) { reports.push_back(m); });
    return library.find("growl");
  }
  // Call load() first: directory_iterator throws if the cache folder does not exist yet.
  std::vector<fs::path> cacheFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(root / "cache")) out.push_back(e.path());
    return out;
  }

  fs::path root;
};

TEST_F(AudioClipCacheTest, ALaterStartReadsBackTheSynthesisedSamples) {
  const auto first = load();
  ASSERT_EQ(cacheFiles().size(), 1u);
  const auto again = load();
  ASSERT_TRUE(first && again);
  // Two separate objects, so the equal samples below are not just one clip compared with itself.
  EXPECT_NE(first.get(), again.get());
  EXPECT_EQ(again->pcm(), first->pcm());
  EXPECT_EQ(again->channels(), first->channels());
  EXPECT_EQ(again->name(), "growl");
  EXPECT_TRUE(reports.empty());
}

TEST_F(AudioClipCacheTest, DamagedFilesAreReportedAndRebuilt) {
  const auto good = load();
  const fs::path file = cacheFiles().at(0);
  const auto size = fs::file_size(file);
  // The three kinds of damage hit the same file in turn. Each round relies on the one before
  // having restored it, which the size check at the end confirms.
  for (const auto& damage : {std::string("flip"), std::string("truncate"), std::string("garbage")}) {
    SCOPED_TRACE(damage);
    if (damage == "flip") {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      // Overwrites one byte near the end: in a file of 1000 bytes, the one at offset 997. The
      // length stays the same, so a size check alone could not notice.
      f.seekp(static_cast<std::streamoff>(size - 3));
      f.put('\x7f');
    } else if (damage == "truncate") {
      fs::resize_file(file, size / 2);
    } else {
      std::ofstream(file, std::ios::binary) << "not a clip";
    }
    // Drops earlier reports, so the count of 1 below belongs to this round.
    reports.clear();
    const auto rebuilt = load();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->pcm(), good->pcm());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("damaged sound cache"), std::string::npos) << reports[0];
    EXPECT_EQ(fs::file_size(file), size) << "written again";
  }
}

TEST_F(AudioClipCacheTest, AChangedRecipeIsSynthesisedAgainAndABadOneStillRefused) {
  const auto low = load();
  writeRecipe(R"({"layers":[{"source":"saw","freq":440,"duration":0.2}]})");
  const auto high = load();
  EXPECT_NE(high->pcm(), low->pcm());
  // Leaves out the duration. The cache still holds clips from the two earlier recipes, and neither
  // may stand in for this one.
  writeRecipe(R"({"layers":[{"source":"saw","freq":440}]})");
  EXPECT_THROW(load(), DataError);
}

// Stands outside the fixture because it needs the cache path blocked before the library first uses
// it.
TEST(AudioClipCacheFolder, AnUnwritableFolderIsReportedAndTheClipStillPlays) {
  const fs::path root = fs::temp_directory_path() / ("prowl-clipcache-ro-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "sounds");
  std::ofstream(root / "sounds" / "tick.json") << R"({"layers":[{"source":"sine","freq":880,"duration":0.05}]})";
  // A plain file at that path stops the folder from being created even for a root user, whom
  // permission bits would not hold back.
  std::ofstream(root / "cache") << "a file where the folder should be";
  std::vector<std::string> reports;
  AudioClipLibrary library(root / "sounds");
  library.setCache(root / "cache", [&](const std::string& m) { reports.push_back(m); });
  // The cache only saves time, so failing to write it must cost a report and not the sound.
  EXPECT_TRUE(library.find("tick"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("cannot write sound cache"), std::string::npos);
  fs::remove_all(root);
}

}  // namespace
}  // namespace prowl
