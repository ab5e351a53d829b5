// Hostile data against the real executable: each case changes a copy of the assets, and the game
// must refuse it with exit status 2 and one message naming the file (relative to the assets
// folder) and the place at fault, without a signal or a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

// Runs the game's executable against broken copies of its assets and checks how it turns each one
// down. cases() lists the mutations, built by small helpers that generate JSON, WAV bytes, folders
// and links too large or odd to write out by hand. For each case the fixture copies the real
// assets to a private temporary folder, writes the case's files over them, then runs its optional
// filesystem step. The test starts the process on that folder and compares exit status and error
// text with the case. Cases share no folder, so none sees the damage done by another.
struct BadData {
  const char* name;
  // Each pair is a path relative to the assets folder and the file's whole content. A path absent
  // from the shipped assets adds a new file, and an empty list leaves the copy to `prepare` alone.
  Files files;                // written over the copied assets
  // Matched as a substring, so a case may give just the part that matters, such as "prefabs/P"
  // where the template that trips the limit is left open.
  std::string message;        // in the refusal: "file: at place: expected ..."
  // A case that sets `prepare` must spell this out even when it is "Bad", because the fields are
  // initialised by position.
  std::string scene = "Bad";  // empty: the first of the build order
  // Changes to the copied assets that text cannot make (folders, links, removed files).
  std::function<void(const fs::path& assets)> prepare = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadData. It prints the case name in place of the struct's raw bytes.
void PrintTo(const BadData& c, std::ostream* os) { *os << c.name; }

// A count of zero or less gives an empty string, which list() relies on for a single item.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A scene "Bad" with one object carrying the given components.
std::string objectWith(const std::string& components, const std::string& more = "") {
  // `components` is one or more JSON objects separated by commas, without brackets. `more` lands
  // after the closing brace of object A, so it must bring its own leading comma, as in
  // `,{"name":"B"}`.
  return R"({"objects":[{"name":"A","components":[)" + components + "]}" + more + "]}";
}

std::string deepChildren(int depth) {
  return R"({"objects":[)" + repeat(R"({"name":"A","children":[)", depth) + repeat("]}", depth) + "]}";
}

// Names run O0, O1, O2 and so on, so no two objects share one. With 60000 objects the refusal is
// expected at index 50000, the first past 50000 objects.
std::string manyObjects(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"name":"O)" + std::to_string(i) + "\"}";
  return R"({"objects":[)" + list + "]}";
}

// The scene uses P0, each template uses the next, and the last is a plain object. With n = 3 the
// chain is P0, P1, P2 and ends there, so it is long but not circular. n must be at least 1, or the
// scene would name a template that was not written.
Files templateChain(int n) {
  Files out{{"scenes/Bad.json", R"({"objects":[{"prefab":"P0"}]})"}};
  for (int i = 0; i < n; ++i)
    out.push_back(
        {"prefabs/P" + std::to_string(i) + ".json",
         i + 1 < n ? R"({"object":{"prefab":"P)" + std::to_string(i + 1) + "\"}}" : R"({"object":{"name":"E"}})"});
  return out;
}

// Something other than a file where `file` should be.
void folderAt(const fs::path& assets, const std::string& file) {
  // A regular file in the way would stop the folder from being created. Removing a path that does
  // not exist is no error.
  fs::remove(assets / file);
  fs::create_directories(assets / file);
}
void linkLoopAt(const fs::path& assets, const std::string& file) {
  // The old entry has to go first, since a symbolic link cannot be created over an existing name.
  fs::remove(assets / file);
  // A relative link target is resolved from the folder that holds the link. Using just the file
  // name makes sounds/coin.json point to coin.json beside it, which is itself.
  fs::create_symlink(fs::path(file).filename(), assets / file);
}

// Puts the commas between items and none at the end: list("a", 3) gives "a,a,a".
std::string list(const std::string& item, int n) { return item + repeat("," + item, n - 1); }

// Parts get distinct names, p0 upwards. Callers choose n to sit under or over the limit of 512
// parts in a model.
std::string modelOfParts(int n) {
  std::string parts;
  for (int i = 0; i < n; ++i)
    parts += std::string(i ? "," : "") + R"({"name":"p)" + std::to_string(i) + R"(","shape":"box","color":[1,1,1]})";
  return R"({"parts":[)" + parts + "]}";
}

// A mono 16-bit WAV of `frames` silent frames at `rate`.
std::string wav(std::uint32_t rate, std::uint32_t frames) {
  std::string out;
  // Writes the low `bytes` bytes of v, least significant first, as WAV requires whatever the
  // host's byte order. put(1000, 4) gives E8 03 00 00.
  const auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  out += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and 8
  // for the data header make 36, plus 2 bytes a frame.
  put(36 + frames * 2, 4);
  out += "WAVEfmt ";
  // In order: fmt chunk length, PCM format, one channel, sample rate, bytes per second, bytes per
  // frame, bits per sample. Bytes per second and per frame follow from mono 16-bit, so they must
  // change with those.
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  out += "data";
  put(frames * 2, 4);
  out += std::string(frames * 2, '\0');
  return out;
}

// Cases that spoil sounds/coin.json use this scene, because it names the clip and so makes the
// game read that recipe.
const std::string kCoinSource = objectWith(R"({"type":"AudioSource","clip":"coin"})");
const std::string kLayer = R"({"source":"sine","freq":440,"duration":0.1})";

// Each entry gives name, files, message, then optionally scene and `prepare`. Build order cases
// pass an empty scene so that the game starts from build.json. Embedded NUL bytes are added as a
// char to a std::string, since a plain literal would be cut at the NUL. The 14 characters of
// `{"objects":[]}` put that NUL at column 15.
std::vector<BadData> cases() {
  // Expected places follow from the limits. Five systems of 100000 particles fill the 500000
  // allowed, so index 5 is refused. Of 300 stacked colliders, 0 to 255 fit and 256 does not; x 1,
  // z -1 lies in the 4 m column starting at x 0, z -4. A hundred notes of 50 s come to 5000 s
  // against 600. The WAV's 4,000,000 frames at 1000 Hz last 4000 s.
  return {
      {"ChildrenNestedTenThousandDeep", {{"scenes/Bad.json", deepChildren(100000)}}, "scenes/Bad.json: at line 1"},
      {"ValueNestedDeepInARecipe",
       {{"scenes/Bad.json", kCoinSource},
        {"sounds/coin.json", R"({"layers":)" + repeat("[", 100000) + repeat("]", 100000) + "}"}},
       "sounds/coin.json: at line 1"},
      {"TenThousandLayers",
       {{"scenes/Bad.json", kCoinSource},
        {"sounds/coin.json", R"({"layers":[)" + kLayer + repeat("," + kLayer, 9999) + "]}"}},
       "sounds/coin.json: at /layers: expected at most 64 layers"},
      {"HoursOfNotes",
       {{"scenes/Bad.json", kCoinSource},
        {"sounds/coin.json", R"({"layers":[{"source":"sine","notes":[{"at":0,"length":50,"pitch":440})" +
                                 repeat(R"(,{"at":0,"length":50,"pitch":440})", 99) + "]}]}"}},
       "sounds/coin.json: at /layers: expected notes that sound at most 600 s"},
      {"NumberBeyondDouble",
       {{"scenes/Bad.json", R"({"objects":[{"name":"A","position":[1e400,0,0]}]})"}},
       "scenes/Bad.json: at line 1 column"},
      {"ScaleBeyondFloat",
       {{"scenes/Bad.json", R"({"objects":[{"name":"A","scale":[1e308,1,1]}]})"}},
       "scenes/Bad.json: at /objects/0/scale/0: expected a number within the range of a float"},
      {"IntegerPastItsType",
       {{"scenes/Bad.json", objectWith(R"({"type":"Text","fontSize":4294967296})")}},
       "scenes/Bad.json: at /objects/0/components/0/fontSize: expected a whole number from"},
      {"TemplateChainFiveThousandDeep", templateChain(5000), "prefabs/P"},
      {"MissingTemplate",
       {{"scenes/Bad.json", R"({"objects":[{"prefab":"NoSuchThing"}]})"}},
       "scenes/Bad.json: at /objects/0/prefab: expected an existing template"},
      {"MissingController",
       {{"scenes/Bad.json", objectWith(R"({"type":"Animator","controller":"no_such"})")}},
       "scenes/Bad.json: at /objects/0/components/0/controller: expected an existing animator controller"},
      {"BrokenController",
       {{"scenes/Bad.json", objectWith(R"({"type":"Animator","controller":"bigcat"})")},
        {"animators/bigcat.json", "{\n  \"states\": [\n"}},
       "animators/bigcat.json: at line 3 column 1"},
      {"ModelScaleBeyondFloat",
       {{"scenes/Bad.json", objectWith(R"({"type":"ModelRenderer","model":"rock"})")},
        {"models/rock.json", R"({"parts":[{"name":"base","shape":"sphere","scale":[1e308,1,1]}]})"}},
       "models/rock.json: at /parts/0/scale/0: expected a number within the range of a float"},
      {"BadBuildOrderEntry", {{"build.json", R"({"scenes":["NoSuchScene","Start"]})"}}, "build.json: at /scenes/0", ""},
      {"HundredMillionParticles",
       {{"scenes/Bad.json", objectWith(R"({"type":"ParticleSystem","maxParticles":100000000})")}},
       "scenes/Bad.json: at /objects/0/components/0/maxParticles"},
      {"TooManyObjects", {{"scenes/Bad.json", manyObjects(60000)}}, "scenes/Bad.json: at /objects/50000"},
      {"SliderMinAboveMax",
       {{"scenes/Bad.json", objectWith(R"({"type":"Slider","minValue":5,"maxValue":1})")}},
       "scenes/Bad.json: at /objects/0/components/0/maxValue"},
      {"FontSizeZero",
       {{"scenes/Bad.json", objectWith(R"({"type":"Text","fontSize":0})")}},
       "scenes/Bad.json: at /objects/0/components/0/fontSize"},
      {"FieldOfViewZero",
       {{"scenes/Bad.json", objectWith(R"({"type":"Camera","fieldOfView":0})")}},
       "scenes/Bad.json: at /objects/0/components/0/fieldOfView"},
      {"FieldOfView180",
       {{"scenes/Bad.json", objectWith(R"({"type":"Camera","fieldOfView":180})")}},
       "scenes/Bad.json: at /objects/0/components/0/fieldOfView"},
      {"LensFieldOfViewNegative",
       {{"scenes/Bad.json", objectWith(R"({"type":"VirtualCamera","fieldOfView":-40})")}},
       "scenes/Bad.json: at /objects/0/components/0/fieldOfView"},
      {"JoystickRadiusNegative",
       {{"scenes/Bad.json", objectWith(R"({"type":"TouchJoystick","radius":-1})")}},
       "scenes/Bad.json: at /objects/0/components/0/radius"},
      {"ControllerRadiusZero",
       {{"scenes/Bad.json", objectWith(R"({"type":"CharacterController","radius":0})")}},
       "scenes/Bad.json: at /objects/0/components/0/radius"},
      {"TerrainSizeZero",
       {{"scenes/Bad.json", objectWith(R"({"type":"TerrainCollider","size":[0,10,100]})")}},
       "scenes/Bad.json: at /objects/0/components/0/size"},
      {"TwoCharacterControllers",
       {{"scenes/Bad.json", objectWith(R"({"type":"CharacterController"},{"type":"CharacterController"})")}},
       "scenes/Bad.json: at /objects/0/components/1: expected no other CharacterController on the object"},
      {"ReferenceToAMissingType",
       {{"scenes/Bad.json", objectWith(R"({"type":"VirtualCamera","follow":"#/B:Nope"})", R"(,{"name":"B"})")}},
       "scenes/Bad.json: at /objects/0/components/0/follow: expected a known component type"},
      {"TrailingNulInAScene",
       {{"scenes/Bad.json", std::string(R"({"objects":[]})") + '\0' + R"({"objects":[{"name":"Hidden"}]})"}},
       "scenes/Bad.json: at line 1 column 15: expected nothing after the JSON value"},
      {"TrailingNulInATemplate",
       {{"scenes/Bad.json", R"({"objects":[{"prefab":"P"}]})"},
        {"prefabs/P.json", std::string(R"({"object":{"name":"E"}})") + '\0' + "junk"}},
       "prefabs/P.json: at line 1 column 24: expected nothing after the JSON value"},
      {"BuildOrderLaterEntryMissing",
       {{"build.json", R"({"scenes":["Start","Splash","NoSuchScene"]})"}},
       "build.json: at /scenes/2: expected the name of a scene in scenes/ (NoSuchScene is not one)",
       ""},
      {"BuildOrderEntryIsAFolder",
       {},
       "build.json: at /scenes/1: expected the name of a scene in scenes/ (Splash is not one: at scenes/Splash.json a "
       "folder stands there)",
       "",
       [](const fs::path& a) { folderAt(a, "scenes/Splash.json"); }},
      {"BuildOrderEmpty", {{"build.json", R"({"scenes":[]})"}}, "build.json: at /scenes: expected at least one", ""},
      {"BuildOrderMissing",
       {},
       "build.json: at /: expected the build order",
       "",
       [](const fs::path& a) { fs::remove(a / "build.json"); }},
      {"BuildOrderUnknownKey",
       {{"build.json", R"({"scenes":["Start"],"scene":["Splash"]})"}},
       "build.json: at /scene: expected only \"scenes\" at the top of the build order",
       ""},
      {"TemplateUnknownKey",
       {{"scenes/Bad.json", R"({"objects":[{"prefab":"P"}]})"},
        {"prefabs/P.json", R"({"object":{"name":"E"},"objects":[]})"}},
       "prefabs/P.json: at /objects: expected only \"object\" at the top of a template (named by scenes/Bad.json at "
       "/objects/0/prefab)"},
      {"SoundIsAFolder",
       {{"scenes/Bad.json", kCoinSource}},
       "sounds/coin.json: at /: expected a readable sound recipe file (a folder stands there) (named by "
       "scenes/Bad.json at /objects/0/components/0)",
       "Bad",
       [](const fs::path& a) { folderAt(a, "sounds/coin.json"); }},
      {"SoundIsALinkLoop",
       {{"scenes/Bad.json", kCoinSource}},
       "sounds/coin.json: at /: expected a readable sound recipe file (a symbolic link that leads round in a loop",
       "Bad",
       [](const fs::path& a) { linkLoopAt(a, "sounds/coin.json"); }},
      {"TemplateIsALinkLoop",
       {{"scenes/Bad.json", R"({"objects":[{"prefab":"Deer"}]})"}},
       "prefabs/Deer.json: at /: expected a readable file (a symbolic link that leads round in a loop",
       "Bad",
       [](const fs::path& a) { linkLoopAt(a, "prefabs/Deer.json"); }},
      {"ControllerIsALinkLoop",
       {{"scenes/Bad.json", objectWith(R"({"type":"Animator","controller":"bigcat"})")}},
       "animators/bigcat.json: at /: expected a readable file (a symbolic link",
       "Bad",
       [](const fs::path& a) { linkLoopAt(a, "animators/bigcat.json"); }},
      {"ModelIsAFolder",
       {{"scenes/Bad.json", objectWith(R"({"type":"ModelRenderer","model":"rock"})")}},
       "models/rock.json: at /: expected a readable model file (a folder stands there)",
       "Bad",
       [](const fs::path& a) { folderAt(a, "models/rock.json"); }},
      {"ControllerOfTheWrongKind",
       {{"scenes/Bad.json", objectWith(R"({"type":"Animator","controller":"bigcat"})")},
        {"animators/bigcat.json", "[]"}},
       "animators/bigcat.json: at /: expected"},
      {"TemplateNameLongerThanAFileName",
       {{"scenes/Bad.json", R"({"objects":[{"prefab":")" + std::string(300, 'x') + R"("}]})"}},
       "expected a readable file (the name is longer than the system allows) (named by scenes/Bad.json at "
       "/objects/0/prefab)"},
      {"HundredThousandCollidersOnOneObject",
       {{"scenes/Bad.json", objectWith(list(R"({"type":"BoxCollider"})", 100000))}},
       "scenes/Bad.json: at /objects/0/components: expected at most 64 components on an object"},
      {"StaticCollidersStackedInOneSpot",
       {{"scenes/Bad.json", R"({"objects":[)" +
                                list(R"({"name":"C","position":[1,0,-1],"components":[{"type":"BoxCollider"}]})", 300) +
                                R"(,{"name":"Body","components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]}]})"}},
       "scenes/Bad.json: at /objects/256/components/0: expected at most 256 static colliders in one 4 m column (the "
       "one "
       "from x 0, z -4)"},
      {"ParticleSystemsPastTheTotalOfAFile",
       {{"scenes/Bad.json",
         R"({"objects":[)" + list(R"({"name":"P","components":[{"type":"ParticleSystem","maxParticles":100000}]})", 6) +
             "]}"}},
       "scenes/Bad.json: at /objects/5/components/0/maxParticles: expected at most 500000 particles in one file"},
      {"ParticleSystemsPastTheTotalThroughTemplateCopies",
       {{"scenes/Bad.json", R"({"objects":[)" + list(R"({"prefab":"P"})", 500) + "]}"},
        {"prefabs/P.json",
         R"({"object":{"name":"E","components":[{"type":"ParticleSystem","maxParticles":100000}]}})"}},
       "scenes/Bad.json: at /objects/5: expected at most 500000 particles in one file, template copies included"},
      {"ModelOfTwentyThousandParts",
       {{"scenes/Bad.json", objectWith(R"({"type":"ModelRenderer","model":"rock"})")},
        {"models/rock.json", R"({"parts":[)" + list(R"({"name":"p","shape":"sphere"})", 20000) + "]}"}},
       "models/rock.json: at /parts: expected at most 512 parts"},
      {"DistinctModelsPastTheTotalOfAFile",
       [] {
         // Built in a lambda called on the spot, because the list needs a loop. Four models of 500
         // parts make 2000, within the 2048 for a file; the fifth makes 2500, so the refusal names
         // object 4.
         Files files;
         std::string objects;
         for (int i = 0; i < 5; ++i) {
           const std::string name = "many" + std::to_string(i);
           // 500 keeps each model under its own limit of 512 parts, which would otherwise be
           // reported before the total.
           files.push_back({"models/" + name + ".json", modelOfParts(500)});
           objects += std::string(i ? "," : "") + R"({"name":"M","components":[{"type":"ModelRenderer","model":")" +
                      name + R"("}]})";
         }
         files.push_back({"scenes/Bad.json", R"({"objects":[)" + objects + "]}"});
         return files;
       }(),
       "scenes/Bad.json: at /objects/4/components/0/model: expected at most 2048 model parts in one file"},
      {"WavThatGrowsPastTheLimitWhenResampled",
       {{"scenes/Bad.json", objectWith(R"({"type":"AudioSource","clip":"lowrate"})")},
        {"sounds/lowrate.wav", wav(1000, 4'000'000)}},
       "sounds/lowrate.wav: at data chunk: expected at most 60 s of sound (this holds 4000 s)"},
      {"NameWithASlash",
       {{"scenes/Bad.json", R"({"objects":[{"name":"A/B"}]})"}},
       "scenes/Bad.json: at /objects/0/name: expected an object name without '/'"},
  };
}

// GoogleTest makes a fresh fixture for each case, so every case pays for a full copy of the assets
// and may damage it freely.
class BadDataTest : public ::testing::TestWithParam<BadData> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the case name separates
    // cases within one process.
    root_ = fs::temp_directory_path() / ("prowl-bad-" + std::to_string(::getpid()) + "-" + GetParam().name);
    // Clears leftovers from an earlier process with the same id; the copy below would fail on
    // files already there.
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(fs::path(PROWL_SOURCE_DIR) / "assets", root_ / "assets", fs::copy_options::recursive);
    for (const auto& [file, text] : GetParam().files) {
      // A case may add a file in a folder the shipped assets lack, and opening a stream does not
      // create folders.
      fs::create_directories((root_ / "assets" / file).parent_path());
      // Binary mode and a std::string keep NUL bytes intact. The temporary stream closes at the
      // end of the statement, so the text is on disk before the game starts.
      std::ofstream(root_ / "assets" / file, std::ios::binary) << text;
    }
    // Runs last so that it can replace anything copied or written above. Calling an empty
    // std::function would throw, hence the test.
    if (GetParam().prepare) GetParam().prepare(root_ / "assets");
  }
  // Also runs after a failed ASSERT. remove_all deletes symbolic links without following them, so
  // the link loops do no harm here.
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_P(BadDataTest, IsRefusedWithStatusTwoNamingTheFileAndPlace) {
  std::string err;
  // The data folder lies under root_ too, so whatever the game writes there goes away with the
  // case.
  std::vector<std::string> args = {
      "--headless", "--frames", "30", "--assets", (root_ / "assets").string(), "--data-dir", (root_ / "data").string()};
  if (!GetParam().scene.empty()) args.insert(args.end(), {"--scene", GetParam().scene});
  const int code = test::runProwl(args, &err, 60);
  // The timeout value comes first because it is not an exit status, and the checks below would
  // misreport it.
  ASSERT_NE(code, test::kTimedOut) << "still running after 60 s";
  // A status of 128 or more stands for death by a signal, the signal number being the rest: 139
  // means signal 11.
  ASSERT_LT(code, 128) << "ended by signal " << code - 128 << ": " << err;
  EXPECT_EQ(code, 2) << err;
  // rfind from position 0 can match just at the start, so this asks whether the output begins with
  // the prefix.
  EXPECT_EQ(err.rfind("prowl: ", 0), 0u) << err;
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
  // The temporary folder's absolute path must not appear anywhere in the output, not just in the
  // part matched above.
  EXPECT_EQ(err.find(root_.string()), std::string::npos) << "paths are relative to the assets folder: " << err;
}

// The case name becomes the end of the test name, in place of an index. Names must therefore be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Mutations, BadDataTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace prowl
