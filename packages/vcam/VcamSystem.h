// The virtual-camera service of one engine: which virtual cameras are live and in what order they
// were activated, the brains that follow them (frame step 9), and the input-axis provider that
// every virtual camera reads axes through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/EngineSystem.h"

namespace prowl {

class CameraBrain;
class Engine;
class Object;
class VirtualCamera;

class VcamSystem : public EngineSystem {
 public:
  using AxisProvider = std::function<float(std::string_view axisName)>;

  // The brain's reach into an engine, null when the package is not installed.
  static VcamSystem* of(Engine& engine);

  int order() const override { return systemOrder::Cameras; }
  void attach(Engine& engine) override { engine_ = &engine; }
  void cameras(Engine& engine) override;

  // Replaces the provider. With an owner, the provider lapses when the owner is destroyed, so a
  // behaviour can hand in a lambda capturing itself.
  void setInputAxisProvider(AxisProvider provider, const Object* owner = nullptr);
  bool hasInputAxisProvider() const;
  // The provider's value of the axis; without one, the engine's input axes (0 without input).
  float inputAxis(std::string_view axisName) const;

  // The highest-priority active, enabled virtual camera; on a tie the one activated last.
  VirtualCamera* best() const;

  // Registration from the components' enable and disable.
  void add(VirtualCamera& camera);
  void remove(VirtualCamera& camera);
  void add(CameraBrain& brain);
  void remove(CameraBrain& brain);
  uint64_t activationStamp(const VirtualCamera& camera) const;

 private:
  struct Live {
    VirtualCamera* camera;
    uint64_t stamp;
  };
  Engine* engine_ = nullptr;
  std::vector<Live> live_;
  ComponentList<CameraBrain> brains_;
  std::vector<VirtualCamera*> scratch_;
  uint64_t nextStamp_ = 1;
  AxisProvider provider_;
  bool hasOwner_ = false;
  std::weak_ptr<void> owner_;
};

}  // namespace prowl
