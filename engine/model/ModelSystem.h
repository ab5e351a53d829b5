// Frame step 7 for models: after the animators have advanced, every visible model renderer reads
// its animator and poses its model. Holds the model library they load from.
#pragma once

#include <cstdint>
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
  // Counts additions and removals, so a caller that picks renderers out knows when to pick again.
  std::uint64_t changes() const { return changes_; }

 private:
  std::unique_ptr<ModelLibrary> library_ = std::make_unique<ModelLibrary>();
  ComponentList<ModelRenderer> renderers_;
  std::uint64_t changes_ = 0;
};

}  // namespace prowl
