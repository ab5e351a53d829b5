// The special attack asked for while it recharges: the display's button says no with a sound and a
// shake that settles back in place; a ready press and the other keys stay silent.
#include <string>

#include "engine/ui/RectTransform.h"
#include "game/presentation/AudioScript.h"
#include "game/presentation/SpecialIndicator.h"
#include "tests/game/player/PlayerFixture.h"

namespace prowl::test {
namespace {

class SpecialIndicatorTest : public PlayerTest {
 protected:
  void SetUp() override {
    nlohmann::json fields = playerControllerFields();
    fields["specialNotReady"] = {{{"target", "#/Canvas/SpecialButton:SpecialIndicator"}, {"op", "NotReady"}}};
    nlohmann::json doc = nlohmann::json::parse(playerYard(fields, {0, 0, 0}, 0));
    for (auto& o : doc["objects"]) {
      if (o["name"] == "Audio") o["components"][0]["specialNotReadySound"] = "special_not_ready";
      if (o["name"] == "Canvas")
        for (auto& c : o["children"])
          if (c["name"] == "SpecialButton") {
            c["components"][0]["anchoredPosition"] = {-380, 330};
            c["components"].push_back({{"type", "SpecialIndicator"}});
          }
    }
    loadScene(engine, doc.dump());
    player = engine.world().find("/Player")->getComponent<CheetahController>();
    engine.frame();
    settle();
  }
  std::size_t refusals(std::size_t since) {
    std::size_t n = 0;
    for (const AudioPlay& p : recorder().since(since)) n += p.clip == "special_not_ready";
    return n;
  }
  glm::vec2 buttonAt() {
    return engine.world().find("/Canvas/SpecialButton")->getComponent<RectTransform>()->anchoredPosition;
  }
};

TEST_F(SpecialIndicatorTest, APressWhileRechargingIsRefusedWithASoundAndAShake) {
  std::size_t mark = recorder().next();
  tap("P");
  engine.frame();
  EXPECT_EQ(refusals(mark), 0u) << "ready: the attack goes off";
  ASSERT_FALSE(flag("isFilled"));

  engine.run(1.0f);
  mark = recorder().next();
  tap("P");
  engine.frame();
  EXPECT_EQ(refusals(mark), 1u);
  engine.frames(3);
  EXPECT_GT(std::abs(buttonAt().x - -380.0f), 1.0f) << "shaking";
  EXPECT_FLOAT_EQ(buttonAt().y, 330.0f);
  engine.run(0.5f);
  EXPECT_EQ(buttonAt(), glm::vec2(-380, 330)) << "back in place";

  // Two quick refusals: the second shake starts again from where the button rests.
  tap("P");
  engine.frames(4);
  tap("P");
  engine.run(0.6f);
  EXPECT_EQ(buttonAt(), glm::vec2(-380, 330));
  EXPECT_EQ(refusals(mark), 3u);

  mark = recorder().next();
  tap("F");
  tap("H");
  engine.frame();
  EXPECT_EQ(refusals(mark), 0u) << "only the special key is refused";

  engine.run(5.0f);  // 5.5 s after the attack it is ready again
  ASSERT_TRUE(flag("isFilled"));
  tap("P");
  engine.frame();
  EXPECT_EQ(refusals(mark), 0u);
}

}  // namespace
}  // namespace prowl::test
