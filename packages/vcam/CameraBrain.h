// On the main camera: follows the highest-priority active virtual camera, blending position,
// rotation and field of view when the choice changes, and writes the result to its object's
// transform and Camera in frame step 9. With no virtual camera active it leaves the camera alone.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/EnumTraits.h"
#include "packages/vcam/CameraState.h"

namespace prowl {

template <class T>
class TypeBuilder;

class VcamSystem;
class VirtualCamera;

enum class BlendStyle { Cut, Linear, EaseInOut };

template <>
struct EnumTraits<BlendStyle> {
  static constexpr std::pair<BlendStyle, std::string_view> values[] = {
      {BlendStyle::Cut, "Cut"}, {BlendStyle::Linear, "Linear"}, {BlendStyle::EaseInOut, "EaseInOut"}};
};

class CameraBrain : public Behaviour {
 public:
  static void describe(TypeBuilder<CameraBrain>& t);
  ~CameraBrain() override;

  float blendTime = 0.5f;
  BlendStyle blendStyle = BlendStyle::EaseInOut;
  bool ignoreTimeScale = false;  // blend in real time, through pauses

  VirtualCamera* activeCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  float blendProgress() const;  // 0..1 of the time of the current blend
  const CameraState& output() const { return output_; }

  // Frame step 9, after the virtual cameras have placed themselves.
  void updateCamera(float dt, VcamSystem& system);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void unregister();
  void write(const CameraState& s);

  Ref<VirtualCamera> live_;
  bool hasOutput_ = false;  // output_ is a view this brain produced and the camera still shows
  bool blending_ = false;
  float blendElapsed_ = 0;
  float blendDuration_ = 0;
  CameraState from_;
  CameraState output_;
  VcamSystem* system_ = nullptr;
};

}  // namespace prowl
