// The tween package's engine system: creates tweens for game code, owns them and advances them in
// frame step 7 (after the behaviours' updates and sequences), in scaled time or, for tweens marked
// so, in unscaled time. Tweens outlive their target's deactivation and die with its destruction.
// Tweens come from a pool that grows in batches and takes finished ones back, so starting, killing
// and finishing tweens in steady play touches no heap.
//
//   auto& tweens = engine().require<TweenSystem>();
//   tweens.value(*EatingSlider, 1, 4).setEase(Ease::Linear);
//   tweens.move(coin.transform(), target, 0.8f).setEase(easeType).onComplete([this, &coin] { ... });
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Random.h"
#include "packages/tween/TextScrambler.h"
#include "packages/tween/TweenHandle.h"

namespace prowl {

class CanvasGroup;
class Component;
class GameObject;
class Image;
class Object;
class Slider;
class Text;
class Transform;
class Tween;
class TweenTrack;

// How a text tween shows the text on its way.
struct TextTweenOptions {
  bool richText = false;
  ScrambleMode scramble = ScrambleMode::None;
  std::string scrambleChars;  // for ScrambleMode::Custom
};

class TweenSystem : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;

  int order() const override { return systemOrder::Tween; }
  void attach(Engine& engine) override;
  void advance(Engine& engine) override;
  void shutdown(Engine& engine) override;

  // A float through a getter and setter; `owner` is what the tween dies with.
  TweenHandle to(Object& owner, std::function<float()> get, std::function<void(float)> set, float end, float duration);
  // A float member of `owner` (a component's field, say).
  TweenHandle to(Object& owner, float& value, float end, float duration);
  TweenHandle toVector(Object& owner, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end,
                       float duration);
  TweenHandle toText(Object& owner, std::function<std::string()> get, std::function<void(const std::string&)> set,
                     std::string end, float duration, TextTweenOptions options = {});

  TweenHandle move(Transform& transform, glm::vec3 end, float duration);  // world position
  TweenHandle moveLocal(Transform& transform, glm::vec3 end, float duration);
  TweenHandle scale(Transform& transform, glm::vec3 end, float duration);  // local scale
  TweenHandle scale(Transform& transform, float end, float duration);

  // Widgets: the slider's value goes through its setter, so it clamps and runs its callbacks.
  TweenHandle value(Slider& slider, float end, float duration);
  TweenHandle fillAmount(Image& image, float end, float duration);
  TweenHandle fade(Image& image, float endAlpha, float duration);
  TweenHandle fade(CanvasGroup& group, float endAlpha, float duration);
  TweenHandle fade(Text& text, float endAlpha, float duration);
  TweenHandle text(Text& text, std::string end, float duration, TextTweenOptions options = {});

  // Kill the tweens whose target is `target`, or that belong to `target` when it is an object;
  // with `complete` each jumps to its end first (callbacks run). Answers how many.
  int kill(const Object& target, bool complete = false);
  int killById(std::string_view id, bool complete = false);
  // Play backwards the tweens of `object` (all, or those with `id`), from where they stand to
  // their start, where they stop. Tweens already gone (completed and removed) are not revived.
  int playBackwards(const GameObject& object);
  int playBackwards(const GameObject& object, std::string_view id);
  int playForward(const GameObject& object, std::string_view id = {});
  int restart(const GameObject& object, std::string_view id = {});

  // Live tweens (not killed, target alive), optionally only those of `target`.
  std::size_t count() const;
  std::vector<TweenHandle> tweensOf(const Object& target) const;

 private:
  static constexpr std::size_t kBatch = 64;

  template <class Track, class... Args>
  TweenHandle add(Object& owner, float duration, Args&&... trackArgs);
  Tween& acquire();
  void grow();
  // Frees the killed tweens and those whose target is gone, keeping the others in order.
  void reclaim();
  template <class F>
  int forEachOf(const GameObject& object, std::string_view id, bool anyId, F&& f);

  Engine* engine_ = nullptr;
  Random random_;
  TextScrambler::RandomIndex randomIndex_;
  // Batches never move or shrink while the system lives, so a tween's address is stable.
  std::vector<std::unique_ptr<Tween[]>> batches_;
  std::vector<Tween*> free_;
  std::vector<Tween*> tweens_;  // in use, in the order they were made
  std::shared_ptr<void> life_;  // handles watch it, so none reaches into a pool that is gone
  bool shutDown_ = false;
};

}  // namespace prowl
