// Fades the models that come between a following virtual camera and its target (tree crowns the
// camera passes through rather than collides with), and brings them back once the way is clear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class GameObject;
class ModelRenderer;

class SightlineFade : public Behaviour {
 public:
  static void describe(TypeBuilder<SightlineFade>& t);

  std::vector<std::string> models;  // the models (assets/models names) that fade; others never do
  // Objects whose models fade whatever model they wear (a companion that runs into the shot).
  std::vector<Ref<GameObject>> objects;
  float fadedOpacity = 0.25f;
  float fadeTime = 0.2f;  // seconds from clear to faded and back
  float margin = 0.3f;    // metres around the line of sight that count as in the way

 protected:
  void lateUpdate() override;
  void onDisable() override;

 private:
  bool fades(const ModelRenderer& r) const;

  // The renderers that fade, picked out of the model system's again only when it changes: most
  // of a level's models never fade, and testing each of them every frame cost a frame's percent.
  std::vector<ModelRenderer*> fading_;
  std::uint64_t pickedAt_ = ~std::uint64_t{0};
};

}  // namespace prowl
