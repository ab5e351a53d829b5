// A short cut-scene: shows its objects (its camera, the actors, the letterbox) and hides others while
// it plays, fires its cues at their times, and ends after `duration` or when the player skips it.
// Played once per saved game when `seenKey` is set, and only in the window unless `playHeadless`.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/Binding.h"
#include "game/ai/TimelineCue.h"

namespace prowl {

template <class T>
class TypeBuilder;

class GameObject;

class CutSceneTimeline : public Behaviour {
 public:
  static void describe(TypeBuilder<CutSceneTimeline>& t);

  std::vector<TimelineCue> cues;  // in any order
  float duration = 5.0f;
  std::vector<Ref<GameObject>> shownWhilePlaying;
  std::vector<Ref<GameObject>> hiddenWhilePlaying;
  int missionLevel = 0;  // 0: plays in any hunt; n: only when mission level n starts
  std::string seenKey;   // store key set once it has played; empty: plays every time
  bool playHeadless = false;
  bool skippable = true;
  Event<> onFinished;

  void Play();
  void Skip();
  bool isPlaying() const { return playing; }

 protected:
  void onStart() override;
  void update() override;

 private:
  bool shouldPlay() const;
  void setShown(bool playingNow);
  void Finish();

  bool playing = false;
  float clock = 0;
  float savedTimeScale = 0;
  std::vector<bool> fired;
  std::vector<Ref<GameObject>> hiddenByUs;
};

}  // namespace prowl
