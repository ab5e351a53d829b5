// The animal info record: its fields, its checks and how data names one.
#include "game/menus/RenderAnimal_Info.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "game/menus/RenderAnimalInfoLibrary.h"

namespace prowl {

// Defines how an animal's info is read, checked and referred to. The record's four keys are bound
// and then validated together, while a field pointing at a record is kept in data as the asset's
// name, or null for none. Reading such a field asks the library for the named record and shares
// the one it returns, and a failed lookup is reported at the field that named it.
void RenderAnimal_Info::describe(RecordBuilder<RenderAnimal_Info>& r) {
  r.required("Animal_name", &RenderAnimal_Info::Animal_name);
  r.required("speed", &RenderAnimal_Info::speed);
  r.required("power", &RenderAnimal_Info::power);
  r.required("animaltype", &RenderAnimal_Info::animaltype);
  r.check([](const RenderAnimal_Info& info, const ReadContext& where) {
    if (info.Animal_name.empty() || info.Animal_name.size() > kMaxNameLength)
      where.at("Animal_name").fail("a name of 1 to " + std::to_string(kMaxNameLength) + " characters");
    auto rating = [&where](float v, const char* key) {
      // The finite test is needed for NaN, which would pass both comparisons after it.
      if (!std::isfinite(v) || v < 0 || v > kMaxRating)
        where.at(key).fail("a rating from 0 to " + std::to_string(static_cast<int>(kMaxRating)));
    };
    rating(info.speed, "speed");
    rating(info.power, "power");
  });
}

std::string_view RenderAnimal_Info::typeLabel(AnimalType type) {
  // The word shown for Fighter differs from its name in data, so this text must not be used to
  // write the type back.
  return type == AnimalType::Runner ? "Runner" : "Warrior";
}

Json FieldCodec<RenderAnimalInfoRef>::write(const RenderAnimalInfoRef& v) { return v ? Json(v->name) : Json(nullptr); }

void FieldCodec<RenderAnimalInfoRef>::read(const Json& j, RenderAnimalInfoRef& v, const ReadContext& c) {
  // Null is a valid value and clears the reference; write produces it for an empty one.
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) c.fail("the name of an animal info of assets/animals");
  // A read context may come without an engine, in which case there is no library to ask.
  auto* library = c.engine ? c.engine->system<RenderAnimalInfoLibrary>() : nullptr;
  if (!library) c.fail("an animal info, but animal infos cannot be loaded here");
  try {
    v = library->get(j.get<std::string>());
  } catch (const DataError& e) {
    // The library's error is wrapped so that the message also carries the place of the field being
    // read.
    c.fail("an animal info of assets/animals (" + std::string(e.what()) + ")");
  }
}

}  // namespace prowl
