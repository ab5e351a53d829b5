// An offer that needs an ad to be served (free coins for a rewarded ad): on a platform where no ad
// can load (the desktop) its object hides, or, with `withoutAds` set, its label says that instead.
// With the ad simulator (android) it shows as made.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Text;

class AdOffer : public Behaviour {
 public:
  static void describe(TypeBuilder<AdOffer>& t);

  Ref<Text> label;         // rewritten rather than hidden, when withoutAds is set
  std::string withoutAds;  // the label's text where no ad can load

  // Whether ads can be served on this run's platform.
  bool adsServed() const;

 protected:
  void awake() override;
};

}  // namespace prowl
