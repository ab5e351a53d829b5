// Model JSON parsing and validation; every refusal names the file, the JSON pointer and what was
// expected there.
#include "engine/model/ModelLoader.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/DataError.h"
#include "engine/math/Rotation.h"
#include "engine/model/CoatPattern.h"
#include "engine/model/PrimitiveMesh.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/JsonReader.h"

namespace prowl {

namespace {

using nlohmann::json;

struct Reader {
  const std::string& file;

  [[noreturn]] void fail(const std::string& place, const std::string& expected) const {
    throw DataError(file, place, expected);
  }

  void onlyKeys(const json& obj, const std::string& place, std::initializer_list<const char*> allowed) const {
    for (const auto& [key, value] : obj.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) {
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        fail(place + "/" + key, "one of the keys " + list + " (unknown key '" + key + "')");
      }
    }
  }

  float number(const json& v, const std::string& place) const {
    if (!v.is_number()) fail(place, "a number");
    const double d = v.get<double>();
    // A double such as 1e308 is finite but would become an infinite float.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      fail(place, "a number within the range of a float");
    return static_cast<float>(d);
  }

  glm::vec3 vec3(const json& v, const std::string& place) const {
    if (!v.is_array() || v.size() != 3) fail(place, "an array of 3 numbers");
    return {number(v[0], place + "/0"), number(v[1], place + "/1"), number(v[2], place + "/2")};
  }

  Color color(const json& v, const std::string& place) const {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      const bool hexDigits = s.size() > 1 && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (s.empty() || s[0] != '#' || !hexDigits || (s.size() != 7 && s.size() != 9)) {
        fail(place, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
      }
      auto channel = [&](int i) { return float(std::stoi(s.substr(1 + 2 * std::size_t(i), 2), nullptr, 16)) / 255.0f; };
      return Color{channel(0), channel(1), channel(2), s.size() == 9 ? channel(3) : 1.0f};
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
      fail(place, "a colour: [r, g, b], [r, g, b, a] with values in 0..1, or \"#rrggbb\"");
    }
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
      c[i] = number(v[i], place + "/" + std::to_string(i));
      if (c[i] < 0 || c[i] > 1) fail(place + "/" + std::to_string(i), "a colour component in 0..1");
    }
    return Color{c[0], c[1], c[2], c[3]};
  }

  // Sides of round shapes.
  int sides(const json& v, const std::string& place) const {
    const float s = number(v, place);
    if (s != std::floor(s) || s < 3 || s > 64) fail(place, "a whole number from 3 to 64");
    return int(s);
  }

  std::string text(const json& v, const std::string& place) const {
    if (!v.is_string()) fail(place, "a string");
    return v.get<std::string>();
  }
};

// "coat": {"pattern": "spots", "mark": colour, "belly": colour, "scale": metres, "segments": n,
//          "farSegments": n}
CoatPattern readCoat(const Reader& r, const json& v) {
  if (!v.is_object()) r.fail("/coat", "a coat object with a \"pattern\"");
  r.onlyKeys(v, "/coat", {"pattern", "mark", "belly", "scale", "segments", "farSegments"});
  CoatPattern coat;
  if (!v.contains("pattern")) r.fail("/coat/pattern", "a pattern (the key is missing)");
  const auto marks = CoatPattern::marksFromName(r.text(v["pattern"], "/coat/pattern"));
  if (!marks) r.fail("/coat/pattern", "one of plain, spots, rosettes, stripes");
  coat.marks = *marks;
  if (v.contains("mark")) coat.mark = r.color(v["mark"], "/coat/mark");
  if (v.contains("belly")) coat.belly = r.color(v["belly"], "/coat/belly");
  if (v.contains("scale")) {
    coat.scale = r.number(v["scale"], "/coat/scale");
    if (!(coat.scale >= 0.02f && coat.scale <= 10)) r.fail("/coat/scale", "a spacing from 0.02 to 10 metres");
  }
  if (v.contains("segments")) coat.segments = r.sides(v["segments"], "/coat/segments");
  if (v.contains("farSegments")) coat.farSegments = r.sides(v["farSegments"], "/coat/farSegments");
  return coat;
}

// Paints a coat part's vertices from where they sit on the model at rest (`pose`: the part's frame).
void paintMesh(const CoatPattern& coat, const glm::mat4& pose, Mesh& mesh) {
  mesh.paint.resize(mesh.positions.size());
  const glm::mat3 turn(pose);
  for (std::size_t k = 0; k < mesh.positions.size(); ++k) {
    mesh.paint[k] = coat.paint(glm::vec3(pose * glm::vec4(mesh.positions[k], 1.0f)), turn * mesh.normals[k]);
  }
}

// Paints the fine and coarse forms of every coat part, so the marks sit in the same places near
// and far.
void paintCoat(const CoatPattern& coat, std::vector<ModelPart>& parts) {
  std::vector<glm::mat4> pose(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& part = parts[i];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), part.position) * glm::mat4_cast(part.rotation);
    pose[i] = part.parent >= 0 ? pose[std::size_t(part.parent)] * local : local;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].coat) continue;
    paintMesh(coat, pose[i], parts[i].mesh);
    paintMesh(coat, pose[i], parts[i].coarse);
  }
}

// Perimeter of an ellipse of these diameters; in doubles, which hold the square of any float.
double perimeter(double width, double depth) {
  constexpr double kPi = 3.14159265358979;
  const double a = width * 0.5, b = depth * 0.5;
  return kPi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
}

// Sides of a coat part's coarse form (`forMarks`) or caster: the fine form's halved while that
// leaves at least the coat's farSegments and, for the coarse form, two vertices per mark spacing
// round the part (and, on a sphere, whose rings are half its sides, from pole to pole). Halving
// keeps every coarse vertex on a fine one, so the marks stay where they were.
int coarseSides(const ModelPart& part, const CoatPattern& coat, int fineSides, bool forMarks) {
  constexpr double kVerticesPerMark = 2;
  int needed = coat.farSegments;
  if (forMarks && coat.marks != CoatMarks::Plain) {
    const glm::vec3 s = part.scale;
    double around = perimeter(s.x, s.z);  // round shapes go round y
    if (part.shape == PrimitiveShape::Sphere) around = std::max(around, perimeter(std::max(s.x, s.z), s.y));
    // A part too big to carry its marks from fewer sides keeps them all.
    const double want = around * kVerticesPerMark / coat.scale;
    needed = want < fineSides ? std::max(needed, int(std::ceil(want))) : fineSides;
  }
  int sides = fineSides;
  while (sides % 2 == 0 && sides / 2 >= needed) sides /= 2;
  return sides;
}

// The part's shape from `sides` sides, placed like its mesh.
Mesh shapeMesh(const ModelPart& part, int sides) {
  Mesh mesh;
  mesh.append(PrimitiveMesh::build(part.shape, part.scale, sides), glm::translate(glm::mat4(1.0f), part.offset));
  return mesh;
}

}  // namespace

std::shared_ptr<const Model> ModelLoader::fromJson(const json& doc, const std::string& name, const std::string& file) {
  const Reader r{file};
  if (!doc.is_object()) r.fail("", "an object with a \"parts\" array");
  r.onlyKeys(doc, "", {"segments", "coat", "parts"});

  int segments = 16;
  if (doc.contains("segments")) segments = r.sides(doc["segments"], "/segments");
  std::optional<CoatPattern> coat;
  if (doc.contains("coat")) coat = readCoat(r, doc["coat"]);
  if (!doc.contains("parts")) r.fail("/parts", "an array of parts (the key is missing)");
  const json& parts = doc["parts"];
  if (!parts.is_array() || parts.empty()) r.fail("/parts", "a non-empty array of parts");
  if (parts.size() > limits::kMaxModelParts)
    r.fail("/parts", "at most " + std::to_string(limits::kMaxModelParts) + " parts");

  std::vector<ModelPart> out;
  std::set<std::string> names;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string at = "/parts/" + std::to_string(i);
    const json& p = parts[i];
    if (!p.is_object()) r.fail(at, "a part object");
    r.onlyKeys(
        p, at,
        {"name", "shape", "parent", "position", "rotation", "scale", "offset", "color", "coat", "shade", "role"});
    ModelPart part;
    if (!p.contains("name")) r.fail(at + "/name", "the part's name (the key is missing)");
    part.name = r.text(p["name"], at + "/name");
    if (part.name.empty()) r.fail(at + "/name", "a non-empty name");
    if (!names.insert(part.name).second) r.fail(at + "/name", "a name not used by another part ('" + part.name + "')");

    if (!p.contains("shape")) r.fail(at + "/shape", "a shape (the key is missing)");
    const auto shape = PrimitiveMesh::shapeFromName(r.text(p["shape"], at + "/shape"));
    if (!shape) r.fail(at + "/shape", "one of box, sphere, capsule, cylinder, cone, none");
    part.shape = *shape;

    if (p.contains("parent")) {
      const std::string parent = r.text(p["parent"], at + "/parent");
      for (std::size_t j = 0; j < out.size(); ++j) {
        if (out[j].name == parent) part.parent = int(j);
      }
      if (part.parent < 0) r.fail(at + "/parent", "the name of a part listed before this one ('" + parent + "')");
    }
    if (p.contains("position")) part.position = r.vec3(p["position"], at + "/position");
    if (p.contains("rotation")) part.rotation = rotation::fromEuler(r.vec3(p["rotation"], at + "/rotation"));
    if (p.contains("scale")) {
      part.scale = r.vec3(p["scale"], at + "/scale");
      for (int k = 0; k < 3; ++k) {
        if (!(part.scale[k] > 0)) r.fail(at + "/scale/" + std::to_string(k), "a size above 0");
      }
    }
    if (p.contains("offset")) part.offset = r.vec3(p["offset"], at + "/offset");
    if (p.contains("color")) {
      part.color = r.color(p["color"], at + "/color");
    } else if (part.shape != PrimitiveShape::None) {
      r.fail(at + "/color", "the part's colour (the key is missing)");
    }
    if (p.contains("coat")) {
      if (!p["coat"].is_boolean()) r.fail(at + "/coat", "true or false");
      part.coat = p["coat"].get<bool>();
    }
    if (p.contains("shade")) {
      part.shade = r.number(p["shade"], at + "/shade");
      if (!(part.shade > 0)) r.fail(at + "/shade", "a factor above 0");
    }
    if (p.contains("role")) {
      const auto role = partRoleFromName(r.text(p["role"], at + "/role"));
      if (!role) r.fail(at + "/role", "one of body, neck, head, jaw, ear, tail, leg_fl, leg_fr, leg_bl, leg_br");
      part.role = *role;
    }
    if (part.shape != PrimitiveShape::None) {
      // Coat parts are finer, so their vertices can carry the marks; from afar, and for the sun's
      // shadow map, coarser forms of them serve.
      const bool marked = coat && part.coat;
      const int sides = marked ? std::max(segments, coat->segments) : segments;
      part.mesh = shapeMesh(part, sides);
      if (marked) {
        Mesh coarse = shapeMesh(part, coarseSides(part, *coat, sides, true));
        if (coarse.triangleCount() < part.mesh.triangleCount()) part.coarse = std::move(coarse);
        Mesh caster = shapeMesh(part, coarseSides(part, *coat, sides, false));
        if (caster.triangleCount() < part.meshFor(PartForm::Coarse).triangleCount()) part.caster = std::move(caster);
      }
    }
    out.push_back(std::move(part));
  }
  if (coat) paintCoat(*coat, out);
  return std::make_shared<const Model>(name, std::move(out));
}

std::shared_ptr<const Model> ModelLoader::fromText(const std::string& text, const std::string& name,
                                                   const std::string& file) {
  return fromJson(JsonReader::parse(text, file), name, file);
}

std::shared_ptr<const Model> ModelLoader::fromFile(const std::filesystem::path& path) {
  const std::string file = JsonReader::assetName(path);
  return fromJson(JsonReader::readFile(path, file), path.stem().string(), file);
}

}  // namespace prowl
