// One animal's stats for the information viewer: a data asset (assets/animals/<name>.json), loaded
// once, shared by reference and never changed while the game runs.
//
//   { "Animal_name": "Snow leopard", "speed": 7.5, "power": 6, "animaltype": "Runner" }
//
// Every key is required; ratings run from 0 to kMaxRating; the type is "Fighter" or "Runner".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/EnumTraits.h"
#include "engine/scene/ReadContext.h"

namespace prowl {

template <class R>
class RecordBuilder;

class RenderAnimal_Info {
 public:
  enum class AnimalType : int { Fighter = 0, Runner = 1 };

  static void describe(RecordBuilder<RenderAnimal_Info>& r);

  std::string name;  // the asset's name (file stem), not shown
  std::string Animal_name;
  float speed = 0;
  float power = 0;
  AnimalType animaltype = AnimalType::Fighter;

  // What the viewer shows for a type: "Warrior" or "Runner".
  static std::string_view typeLabel(AnimalType type);

  static constexpr float kMaxRating = 10;
  static constexpr std::size_t kMaxNameLength = 40;
};

template <>
struct EnumTraits<RenderAnimal_Info::AnimalType> {
  static constexpr std::pair<RenderAnimal_Info::AnimalType, std::string_view> values[] = {
      {RenderAnimal_Info::AnimalType::Fighter, "Fighter"}, {RenderAnimal_Info::AnimalType::Runner, "Runner"}};
};

using RenderAnimalInfoRef = std::shared_ptr<const RenderAnimal_Info>;

// In data an animal info is named by its asset: "snowleopard" is assets/animals/snowleopard.json.
template <>
struct FieldCodec<RenderAnimalInfoRef> {
  static Json write(const RenderAnimalInfoRef& v);
  static void read(const Json& j, RenderAnimalInfoRef& v, const ReadContext& c);
  static void copy(const RenderAnimalInfoRef& s, RenderAnimalInfoRef& d, const CopyContext&) { d = s; }
};

}  // namespace prowl
