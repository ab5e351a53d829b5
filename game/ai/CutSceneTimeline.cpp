// A short cut-scene's timeline.
#include "game/ai/CutSceneTimeline.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "game/play/GameManager.h"

namespace prowl {

void CutSceneTimeline::describe(TypeBuilder<CutSceneTimeline>& t) {
  using C = CutSceneTimeline;
  t.name("CutSceneTimeline");
  t.field("cues", &C::cues);
  t.field("duration", &C::duration);
  t.field("shownWhilePlaying", &C::shownWhilePlaying);
  t.field("hiddenWhilePlaying", &C::hiddenWhilePlaying);
  t.field("missionLevel", &C::missionLevel);
  t.field("seenKey", &C::seenKey);
  t.field("playHeadless", &C::playHeadless);
  t.field("skippable", &C::skippable);
  t.field("onFinished", &C::onFinished);
  t.state("playing", &C::playing);
  t.state("clock", &C::clock);
  t.op("Play", &C::Play);
  t.op("Skip", &C::Skip);
  t.check([](C& self, const ReadContext& where) {
    if (!(self.duration >= 0)) where.at("duration").fail("a duration of 0 s or more");
  });
}

// Decided before the first frame of the objects listed after it, once the hunt's set-up (listed
// before it) has chosen the mode and level: a panel hidden before its own first frame starts its
// behaviours when it comes back, so the objective types itself out after the run, not behind it.
void CutSceneTimeline::onStart() {
  setShown(false);
  if (shouldPlay()) Play();
}

bool CutSceneTimeline::shouldPlay() const {
  if (engine().config().headless && !playHeadless) return false;
  if (!seenKey.empty() && engine().require<StoreSystem>().store().getInt(seenKey) != 0) return false;
  if (missionLevel == 0) return true;
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->mode() == 2 && gm->level() + 1 == missionLevel;
}

void CutSceneTimeline::update() {
  if (!playing) return;
  clock += engine().time().unscaledDeltaTime;
  for (std::size_t i = 0; i < cues.size() && playing; ++i) {
    if (fired[i] || clock < cues[i].time) continue;
    fired[i] = true;
    cues[i].call.raise(engine().log());
  }
  if (!playing) return;
  const Input& in = engine().require<InputSystem>().input();
  if (clock >= duration || (skippable && (in.anyKeyDown() || in.getMouseButtonDown(0)))) Finish();
}

void CutSceneTimeline::Play() {
  if (playing) return;
  playing = true;
  clock = 0;
  fired.assign(cues.size(), false);
  // The actors move on game time, which the hunt's set-up holds at 0 until the objective is read.
  savedTimeScale = engine().time().timeScale;
  engine().time().timeScale = 1;
  setShown(true);
  if (!seenKey.empty()) engine().require<StoreSystem>().store().setInt(seenKey, 1);
}

void CutSceneTimeline::Skip() {
  if (playing) Finish();
}

void CutSceneTimeline::Finish() {
  playing = false;
  engine().time().timeScale = savedTimeScale;
  setShown(false);
  onFinished.raise(engine().log());
}

void CutSceneTimeline::setShown(bool playingNow) {
  for (const auto& o : shownWhilePlaying)
    if (o) o->setActive(playingNow);
  if (playingNow) {
    hiddenByUs.clear();
    for (const auto& o : hiddenWhilePlaying)
      if (o && o->activeSelf()) {
        o->setActive(false);
        hiddenByUs.push_back(o);
      }
  } else {
    // Only what the cut-scene hid comes back: a panel closed meanwhile by someone else stays closed.
    for (const auto& o : hiddenByUs)
      if (o) o->setActive(true);
    hiddenByUs.clear();
  }
}

}  // namespace prowl
