// Frame step 7 for models: after the animators have advanced, every visible model renderer reads
// its animator and poses its model. Holds the model library they load from.
#pragma once

#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/EngineSystem.h"
#include "engine/model/ModelLibrary.h"

namespace prowl {

class ModelRenderer;

class ModelSystem : public EngineSystem {
 public:
  int order() const override { return systemOrder::Model; }
  void attach(Engine& engine) override;
  void advance(Engine& engine) override;

  ModelLibrary& library() { return *library_; }
  void add(ModelRenderer& r);
  void remove(ModelRenderer& r);
  // The registered renderers (enabled, on active objects), in creation order.
  const std::vector<ModelRenderer*>& renderers() const { return renderers_.items(); }

 private:
  std::unique_ptr<ModelLibrary> library_ = std::make_unique<ModelLibrary>();
  ComponentList<ModelRenderer> renderers_;
};

}  // namespace prowl
