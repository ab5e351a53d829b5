// Animal info assets by name, each read once with the one JSON reader.
#include "game/menus/RenderAnimalInfoLibrary.h"

#include "engine/core/DataError.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Hands out shared animal records by name. get() returns the kept record, or else checks the name,
// reads the file through fromJson and keeps the result. A failure throws before anything is kept,
// so the next call for that name tries again.
RenderAnimalInfoRef RenderAnimalInfoLibrary::get(std::string_view name) {
  if (auto it = infos_.find(name); it != infos_.end()) return it->second;
  // Checked before the path is built, so a name such as "../x" cannot lead out of the folder.
  if (!ModelLibrary::validName(name))
    throw DataError("", "animal info '" + std::string(name) + "'",
                    "a name of letters, digits, '_' and '-' (a name, not a path)");
  const std::filesystem::path path = folder_ / (std::string(name) + ".json");
  const std::string file = JsonReader::assetName(path);
  if (!std::filesystem::is_regular_file(path)) throw DataError(file, "", "an animal info file");
  RenderAnimalInfoRef info = fromJson(JsonReader::readFile(path, file), std::string(name), file);
  infos_.emplace(std::string(name), info);
  return info;
}

RenderAnimalInfoRef RenderAnimalInfoLibrary::fromJson(const Json& doc, const std::string& name,
                                                      const std::string& file) {
  ReadContext c;
  c.file = file;
  auto info = std::make_shared<RenderAnimal_Info>();
  FieldCodec<RenderAnimal_Info>::read(doc, *info, c);
  // Set after the read, so the asset's own name wins over one given in the file.
  info->name = name;
  return info;
}

}  // namespace prowl
