// Writing and reading recorded runs.
#include "engine/setup/RunRecording.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/DataError.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/scene/JsonReader.h"

namespace prowl {

namespace {

using Json = nlohmann::json;
// 2: the checksum covers the closing line's frame count and digest too.
constexpr int kFormat = 2;

// Folds each byte into a running 64-bit hash, FNV-1a style: xor first, then multiply, wrapping on
// overflow. Because the state goes in and comes out, hashing a text in pieces gives the same
// result as hashing it whole. RunRecorder relies on that to match what write() and read() compute
// in one go.
std::uint64_t fnv(std::uint64_t h, std::string_view bytes) {
  for (const unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;

// Always 16 lower-case digits with leading zeros, so 255 becomes 00000000000000ff. hexNumber
// accepts exactly this form, so the two must change together. The buffer holds the 16 digits and
// the closing NUL.
std::string hex(std::uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The first line of a recording, shared by write() and RunRecorder. Whatever is added here needs
// its counterpart in readHeader. Each preference is stored under a type tag, as {"int": 1} or
// {"float": 1.0}, so that reading it back restores isFloat as well as the value.
std::string headerLine(const RecordedRun& r) {
  Json prefs = Json::object();
  for (const auto& [key, p] : r.prefs)
    prefs[key] = p.isFloat ? Json{{"float", p.floatValue}} : Json{{"int", p.intValue}};
  return Json{{"prowl-run", kFormat},   {"build", r.build},     {"seed", r.seed},     {"scene", r.scene},
              {"platform", r.platform}, {"fixedDt", r.fixedDt}, {"window", r.window}, {"prefs", prefs}}
      .dump();
}

std::string entryLine(const RecordedRun::Entry& e) {
  using K = RecordedRun::Entry::Kind;
  Json j{{"f", e.frame}};
  switch (e.kind) {
    case K::Request:
      // Parsed so that the request is nested as a record instead of an escaped string; read()
      // insists on a record and dumps it back to text. Text that is not valid JSON throws here.
      j["request"] = Json::parse(e.request);
      break;
    case K::Device: {
      const DeviceEvent& d = e.device;
      // The values are told apart by position alone: readDevice picks them up by index and expects
      // exactly nine, so their order and number are part of the file format.
      j["device"] =
          Json::array({static_cast<int>(d.kind), d.code, d.down, d.a.x, d.a.y, d.b.x, d.b.y, d.value, d.finger});
      break;
    }
    case K::FrameTime:
      j["dt"] = e.dt;
      break;
    case K::Digest:
      j["digest"] = hex(e.digest);
      break;
  }
  return j.dump();
}

// The checksum runs over every line before the closing one and then over the closing line's own
// values, so a damaged final digest is damage, not a game that plays differently.
std::uint64_t closingChecksum(std::uint64_t bodyChecksum, long frames, std::uint64_t digest) {
  // With 120 frames and a digest of 255, the text added to the body's hash is "end 120 digest
  // 00000000000000ff". Any change to this wording changes every checksum and so needs a new
  // kFormat.
  return fnv(bodyChecksum, "end " + std::to_string(frames) + " digest " + hex(digest));
}

std::string endLine(long frames, std::uint64_t digest, std::uint64_t bodyChecksum) {
  return Json{
      {"end", frames}, {"digest", hex(digest)}, {"checksum", hex(closingChecksum(bodyChecksum, frames, digest))}}
      .dump();
}

// The format a recording's first line declares, when it declares one.
std::optional<long long> declaredFormat(std::string_view text) {
  // Parsing with exceptions off: a broken first line gives a discarded value, which is not an
  // object, and so ends as "no format declared" rather than as an error of its own.
  const Json first = Json::parse(text.substr(0, text.find('\n')), nullptr, false);
  if (first.is_object() && first.contains("prowl-run") && first["prowl-run"].is_number_integer())
    return first["prowl-run"].get<long long>();
  return std::nullopt;
}

// Reads fields of one line, refusing with the line's number.
class LineReader {
 public:
  // Keeps references to the file name and the JSON value, so both must outlive the reader.
  LineReader(const std::string& file, long line, const Json& j) : file_(file), line_(line), j_(j) {}

  [[noreturn]] void fail(const std::string& expected) const {
    throw DataError(file_, "line " + std::to_string(line_), expected);
  }
  const Json& at(const char* key) const {
    if (!j_.is_object() || !j_.contains(key)) fail(std::string("a field \"") + key + "\"");
    return j_.at(key);
  }
  long wholeNumber(const Json& v, const char* what, long max) const {
    // An unsigned value too large for long long turns negative in the conversion, so the test
    // against 0 refuses it too.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > max)
      fail(std::string(what) + " as a whole number from 0 to " + std::to_string(max));
    return static_cast<long>(v.get<long long>());
  }
  float number(const Json& v, const char* what) const {
    // The limit lies just under the largest float, about 3.4028e38, so the narrowing to float
    // below cannot overflow.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 3.4e38)
      fail(std::string(what) + " as a finite number");
    return v.get<float>();
  }
  std::string text(const Json& v, const char* what) const {
    if (!v.is_string()) fail(std::string(what) + " as text");
    return v.get<std::string>();
  }
  std::uint64_t hexNumber(const Json& v, const char* what) const {
    const std::string t = text(v, what);
    // Sixteen hexadecimal digits are exactly 64 bits, so once this test has passed stoull can
    // neither overflow nor stop early.
    if (t.size() != 16 || t.find_first_not_of("0123456789abcdef") != std::string::npos)
      fail(std::string(what) + " as 16 hexadecimal digits");
    return std::stoull(t, nullptr, 16);
  }

 private:
  const std::string& file_;
  long line_;
  const Json& j_;
};

// Frames a recording may hold: a day at 60 frames a second.
constexpr long kMaxFrames = 24L * 3600 * 60;

DeviceEvent readDevice(const LineReader& r, const Json& v) {
  if (!v.is_array() || v.size() != 9) r.fail("\"device\" as a list of 9 values");
  DeviceEvent d;
  // The range check must come before the cast, so that only declared kinds get into the enum.
  const long kind = r.wholeNumber(v[0], "a device event kind", DeviceEvent::kKindCount - 1);
  d.kind = static_cast<DeviceEvent::Kind>(kind);
  if (!v[1].is_number_integer() || v[1].get<long long>() < -1000000 || v[1].get<long long>() > 1000000)
    r.fail("a device event code as a whole number");
  d.code = static_cast<int>(v[1].get<long long>());
  using K = DeviceEvent::Kind;
  // Key and touch codes have narrower limits than the general one above, checked here because the
  // kind decides which applies. Other kinds keep the general range.
  if (d.kind == K::Key && (d.code < 0 || d.code >= kKeyCount))
    r.fail("a key code from 0 to " + std::to_string(kKeyCount - 1));
  if (d.kind == K::Touch && (d.code < 0 || d.code > static_cast<int>(TouchAction::Cancel)))
    r.fail("a touch action code");
  if (!v[2].is_boolean()) r.fail("a device event flag as true or false");
  d.down = v[2].get<bool>();
  d.a = {r.number(v[3], "a position"), r.number(v[4], "a position")};
  d.b = {r.number(v[5], "a motion"), r.number(v[6], "a motion")};
  d.value = r.number(v[7], "a device value");
  if (!v[8].is_number_integer()) r.fail("a finger as a whole number");
  d.finger = v[8].get<std::int64_t>();
  return d;
}

void readHeader(RecordedRun& run, const LineReader& r) {
  if (r.at("prowl-run") != kFormat)
    r.fail("a recording of format " + std::to_string(kFormat) + " (this one is of another format)");
  run.build = r.text(r.at("build"), "\"build\"");
  const Json& seed = r.at("seed");
  // The unsigned test comes first because a seed may use all 64 bits, and one above the long long
  // maximum would look negative in the second test.
  if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0))
    r.fail("\"seed\" as a whole number of 0 or more");
  run.seed = seed.get<std::uint64_t>();
  run.scene = r.text(r.at("scene"), "\"scene\"");
  run.platform = r.text(r.at("platform"), "\"platform\"");
  if (run.platform != "desktop" && run.platform != "android") r.fail("\"platform\" as \"desktop\" or \"android\"");
  run.fixedDt = r.number(r.at("fixedDt"), "\"fixedDt\"");
  if (!(run.fixedDt > 0 && run.fixedDt <= 1)) r.fail("\"fixedDt\" above 0 and at most 1");
  if (!r.at("window").is_boolean()) r.fail("\"window\" as true or false");
  run.window = r.at("window").get<bool>();
  const Json& prefs = r.at("prefs");
  if (!prefs.is_object()) r.fail("\"prefs\" as a record");
  for (const auto& [key, v] : prefs.items()) {
    RecordedRun::Pref p;
    // Exactly one tag is allowed, so a record holding both "int" and "float" is refused. An int
    // must fit 32 bits; a float may be written without a fraction, as in {"float": 1}.
    if (v.is_object() && v.size() == 1 && v.contains("int") && v["int"].is_number_integer() &&
        v["int"].get<long long>() >= INT32_MIN && v["int"].get<long long>() <= INT32_MAX) {
      p.intValue = v["int"].get<int>();
    } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) {
      p.isFloat = true;
      p.floatValue = r.number(v["float"], "a float preference");
    } else {
      r.fail("preference \"" + key + "\" as {\"int\": n} or {\"float\": x}");
    }
    run.prefs[key] = p;
  }
}

}  // namespace

std::string RecordedRun::write() const {
  std::string out = headerLine(*this) + "\n";
  for (const Entry& e : entries) out += entryLine(e) + "\n";
  // The hash covers the header and all entries with their newlines, but not the closing line,
  // whose values closingChecksum adds.
  return out + endLine(frames, finalDigest, fnv(kFnvStart, out)) + "\n";
}

RecordedRun RecordedRun::read(std::string_view text, const std::string& file) {
  // The checksum first: a damaged file is refused as a whole before any of it is believed.
  if (text.empty() || text.back() != '\n') throw DataError(file, "the end", "a closing line (the file is cut short)");
  // The search starts before the final newline to find the one that ends the previous line. For
  // "A\nB\n", of size 4, it starts at index 2 and finds index 1, so the body is the first 2 bytes
  // and the closing line is "B\n".
  const std::size_t lastStart = text.rfind('\n', text.size() - 2);
  const std::size_t bodyEnd = lastStart == std::string_view::npos ? 0 : lastStart + 1;
  long lines = 0;
  for (std::size_t i = 0; i < bodyEnd; ++i) lines += text[i] == '\n';
  const Json last = JsonReader::parse(text.substr(bodyEnd), file);
  const LineReader end(file, lines + 1, last);
  // A file cut exactly at the end of a line still ends in a newline, but its last line is then the
  // header or an entry, which has no checksum.
  if (!last.is_object() || !last.contains("checksum"))
    end.fail("a closing line with a checksum (the file is cut short)");
  const std::uint64_t checksum = end.hexNumber(end.at("checksum"), "\"checksum\"");
  RecordedRun run;
  run.frames = end.wholeNumber(end.at("end"), "\"end\"", kMaxFrames);
  run.finalDigest = end.hexNumber(end.at("digest"), "\"digest\"");
  if (checksum != closingChecksum(fnv(kFnvStart, text.substr(0, bodyEnd)), run.frames, run.finalDigest)) {
    // Another format may compute its checksum differently, so a mismatch alone does not prove
    // damage. When the first line declares another format, the message says so instead.
    if (const auto format = declaredFormat(text); format && *format != kFormat)
      throw DataError(file, "line 1",
                      "a recording of format " + std::to_string(kFormat) + " (this one is of format " +
                          std::to_string(*format) + "; record it again)");
    end.fail("a checksum that matches the file (the file is damaged)");
  }
  std::size_t at = 0;
  long lineNo = 0;
  long lastFrame = 0;
  while (at < bodyEnd) {
    // The body ends just after a newline, so the search finds one for every line and never returns
    // npos.
    const std::size_t nl = text.find('\n', at);
    const std::string_view lineText = text.substr(at, nl - at);
    at = nl + 1;
    ++lineNo;
    const Json j = JsonReader::parse(lineText, file + " line " + std::to_string(lineNo));
    const LineReader r(file, lineNo, j);
    if (lineNo == 1) {
      readHeader(run, r);
      continue;
    }
    Entry e;
    // Reading "f" also proves that the line is an object, which the lookups below depend on. Its
    // upper limit is the closing line's frame count, so no entry can lie beyond the end of the
    // run.
    e.frame = r.wholeNumber(r.at("f"), "\"f\"", run.frames);
    // Equal frames are allowed, since several inputs may arrive between the same two frames. After
    // an entry at frame 5, another 5 passes and a 4 is refused.
    if (e.frame < lastFrame) r.fail("frames in order (this line goes back to frame " + std::to_string(e.frame) + ")");
    lastFrame = e.frame;
    if (j.contains("request")) {
      if (!j["request"].is_object()) r.fail("\"request\" as a record");
      e.kind = Entry::Kind::Request;
      e.request = j["request"].dump();
    } else if (j.contains("device")) {
      e.kind = Entry::Kind::Device;
      e.device = readDevice(r, j["device"]);
    } else if (j.contains("dt")) {
      e.kind = Entry::Kind::FrameTime;
      e.dt = r.number(j["dt"], "\"dt\"");
      if (e.dt < 0 || e.dt > 1) r.fail("\"dt\" from 0 to 1");
    } else if (j.contains("digest")) {
      e.kind = Entry::Kind::Digest;
      e.digest = r.hexNumber(j["digest"], "\"digest\"");
    } else {
      r.fail("a \"request\", \"device\", \"dt\" or \"digest\"");
    }
    run.entries.push_back(std::move(e));
  }
  // Reached with no lines read when the file consists of a closing line alone.
  if (lineNo == 0) throw DataError(file, "line 1", "the recording's header");
  return run;
}

RecordedRun RecordedRun::readFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing file is let through here and is reported when opening it fails.
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw DataError(path.string(), "the file", "a readable recording (" + ec.message() + ")");
  if (std::filesystem::is_directory(status))
    throw DataError(path.string(), "the file", "a recording file, not a folder");
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw DataError(path.string(), "the file", "a recording file");
  // Binary mode keeps the bytes as written; newline translation would change what the checksum
  // runs over.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path.string(), "the file", "a readable recording");
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure& e) {
    throw DataError(path.string(), "the file", std::string("a readable recording (") + e.what() + ")");
  }
  if (in.bad()) throw DataError(path.string(), "the file", "a readable recording (reading it failed)");
  return read(text, path.string());
}

RunRecorder::RunRecorder(const std::filesystem::path& path, const RecordedRun& header)
    : path_(path), out_(std::fopen(path.c_str(), "wb")), checksum_(kFnvStart) {
  // A failed open does not throw: ok() turns false, later lines only advance the checksum, and
  // finish() returns false.
  ok_ = out_ != nullptr;
  line(headerLine(header));
}

RunRecorder::~RunRecorder() {
  // Without finish() the file is closed with no closing line, so read() refuses it as cut short.
  if (out_) std::fclose(out_);
}

void RunRecorder::line(const std::string& text) {
  const std::string l = text + "\n";
  // The newline is hashed too, as in write() and read(). One short write leaves ok_ false for
  // good.
  checksum_ = fnv(checksum_, l);
  if (out_ && std::fwrite(l.data(), 1, l.size(), out_) != l.size()) ok_ = false;
}

void RunRecorder::add(const RecordedRun::Entry& e) { line(entryLine(e)); }

bool RunRecorder::finish(long frames, std::uint64_t finalDigest) {
  if (!out_) return false;
  // Written directly rather than through line(), because the closing line must not enter the body
  // checksum it carries.
  const std::string l = endLine(frames, finalDigest, checksum_) + "\n";
  ok_ = ok_ && std::fwrite(l.data(), 1, l.size(), out_) == l.size();
  // fclose stands first so that the file is closed even after an earlier failure. It also flushes
  // buffered data, so a full disk may show up only here. Clearing out_ then keeps the destructor
  // from closing it again.
  ok_ = std::fclose(out_) == 0 && ok_;
  out_ = nullptr;
  return ok_;
}

}  // namespace prowl
