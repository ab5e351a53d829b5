// Offers that only make sense where ads load.
#include "game/ads/AdOffer.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace prowl {

void AdOffer::describe(TypeBuilder<AdOffer>& t) {
  t.name("AdOffer");
  t.field("label", &AdOffer::label);
  t.field("withoutAds", &AdOffer::withoutAds);
  t.property("adsServed", &AdOffer::adsServed);
  t.check([](AdOffer& self, const ReadContext& where) {
    if (self.label && self.withoutAds.empty()) where.at("withoutAds").fail("the label's text where no ad loads");
  });
}

// The ads SDK loads only on android; elsewhere every ad request logs and shows nothing.
bool AdOffer::adsServed() const { return engine().isAndroid(); }

void AdOffer::awake() {
  if (adsServed()) return;
  if (label)
    label->text = withoutAds;
  else
    gameObject().setActive(false);
}

}  // namespace prowl
