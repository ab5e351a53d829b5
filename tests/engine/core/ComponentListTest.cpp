// The lists systems walk every frame: order, removal while walked, and the first-of-type lookups
// an object remembers between frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// A plain struct with no base class: the list works with whatever type it is given and finds
// entries by address, not by id.
struct Item {
  int id;
};

// Goes through forEach, the way that tolerates changes on the way, while ids below reads the
// stored entries directly. The tests use both to check that the two agree.
std::vector<int> walk(ComponentList<Item>& list) {
  std::vector<int> seen;
  list.forEach([&](Item& i) { seen.push_back(i.id); });
  return seen;
}

std::vector<int> ids(const ComponentList<Item>& list) {
  std::vector<int> out;
  for (const Item* i : list.items()) out.push_back(i->id);
  return out;
}

TEST(ComponentList, KeepsJoiningOrderAndRefusesDuplicates) {
  Item a{1}, b{2}, c{3};
  ComponentList<Item> list;
  EXPECT_TRUE(list.add(a));
  EXPECT_TRUE(list.add(b));
  EXPECT_TRUE(list.add(c));
  // A refused duplicate returns false and leaves the entry where it was, as the order below shows.
  EXPECT_FALSE(list.add(a));
  EXPECT_EQ(ids(list), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(list.remove(b));
  EXPECT_FALSE(list.remove(b));
  EXPECT_FALSE(list.contains(b));
  // One that leaves and comes back joins at the end.
  EXPECT_TRUE(list.add(b));
  EXPECT_EQ(ids(list), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(list.size(), 3u);
}

TEST(ComponentList, AWalkSkipsWhatLeavesAndLeavesWhatJoinsForTheNext) {
  Item a{1}, b{2}, c{3}, d{4};
  ComponentList<Item> list;
  list.add(a);
  list.add(b);
  list.add(c);
  std::vector<int> seen;
  list.forEach([&](Item& i) {
    seen.push_back(i.id);
    if (i.id == 1) {
      list.remove(c);  // ahead of the walk
      // The list only points at its items, so i stays valid after its own entry is gone.
      list.remove(a);  // the one being visited
      list.add(d);
      // Reading items() in mid-walk already shows the finished state: a and c are gone and d is
      // in.
      EXPECT_EQ(ids(list), (std::vector<int>{2, 4})) << "no holes, even while walked";
    }
  });
  // c left before its turn and d joined after the walk had begun, so neither is visited. The next
  // walk does reach d.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(walk(list), (std::vector<int>{2, 4}));
  EXPECT_EQ(list.size(), 2u);
}

TEST(ComponentList, NestedWalksCloseTheHolesOnlyAtTheEnd) {
  Item a{1}, b{2}, c{3};
  ComponentList<Item> list;
  list.add(a);
  list.add(b);
  list.add(c);
  std::vector<int> outer, inner;
  list.forEach([&](Item& i) {
    outer.push_back(i.id);
    if (i.id != 1) return;
    list.forEach([&](Item& j) {
      inner.push_back(j.id);
      // Removes b while two walks are open. If c moved down into b's place at once, the inner walk
      // would step past it, yet it must still see 3.
      if (j.id == 2) list.remove(b);
    });
  });
  EXPECT_EQ(inner, (std::vector<int>{1, 2, 3}));
  // The outer walk was still at a when b left, so it goes from 1 straight to 3.
  EXPECT_EQ(outer, (std::vector<int>{1, 3}));
  EXPECT_EQ(walk(list), (std::vector<int>{1, 3}));
}

TEST(ComponentList, TenThousandLeaveOneByOneAndTheRestKeepTheirOrder) {
  // Given its full size at the start, because the list keeps addresses: a vector that grew would
  // move its items and leave the list pointing at freed memory.
  std::vector<Item> items(10000);
  ComponentList<Item> list;
  for (int i = 0; i < 10000; ++i) {
    items[i].id = i;
    list.add(items[i]);
  }
  for (int i = 0; i < 10000; i += 2) list.remove(items[i]);
  const std::vector<Item*>& left = list.items();
  ASSERT_EQ(left.size(), 5000u);
  // The even ids are gone, so place k holds the odd id 2k + 1.
  for (std::size_t k = 0; k < left.size(); ++k) ASSERT_EQ(left[k]->id, int(2 * k + 1));
  // The places were renumbered: removing from the middle still finds the right entry.
  EXPECT_TRUE(list.remove(items[5001]));
  EXPECT_FALSE(list.contains(items[5001]));
  // Item 5001 stood at place 2500, as 2 x 2500 + 1 = 5001. With it removed, 5003 moves up into
  // that place.
  EXPECT_EQ(list.items()[2500]->id, 5003);
}

// This and the four classes after it differ only in type and registered name, which is all that a
// lookup by type needs.
class Marker : public Behaviour {
 public:
  static void describe(TypeBuilder<Marker>& t) { t.name("LookupMarker"); }
};
class OtherMarker : public Behaviour {
 public:
  static void describe(TypeBuilder<OtherMarker>& t) { t.name("LookupOtherMarker"); }
};
class ThirdMarker : public Behaviour {
 public:
  static void describe(TypeBuilder<ThirdMarker>& t) { t.name("LookupThirdMarker"); }
};
class FourthMarker : public Behaviour {
 public:
  static void describe(TypeBuilder<FourthMarker>& t) { t.name("LookupFourthMarker"); }
};
class FifthMarker : public Behaviour {
 public:
  static void describe(TypeBuilder<FifthMarker>& t) { t.name("LookupFifthMarker"); }
};

TEST(ComponentLookup, AMissIsFilledByTheNextComponentOfThatType) {
  Engine engine(test::testConfig());
  GameObject& o = engine.world().createObject("O");
  // Asked before any such component exists. The object may remember this miss, but adding a Marker
  // later has to undo it.
  EXPECT_EQ(o.getComponent<Marker>(), nullptr);
  o.addComponent<OtherMarker>();
  EXPECT_EQ(o.getComponent<Marker>(), nullptr);
  Marker* m = o.addComponent<Marker>();
  EXPECT_EQ(o.getComponent<Marker>(), m);
  // A base type finds the first component deriving from it.
  EXPECT_EQ(o.getComponent<Behaviour>(), o.getComponent<OtherMarker>());
}

TEST(ComponentLookup, ADestroyedComponentIsNotFoundAndTheNextOneIs) {
  Engine engine(test::testConfig());
  GameObject& o = engine.world().createObject("O");
  Marker* first = o.addComponent<Marker>();
  Marker* second = o.addComponent<Marker>();
  ASSERT_EQ(o.getComponent<Marker>(), first);
  // first was the remembered answer. After the frame it must not be handed out again, and the
  // lookup has to move on to second.
  engine.world().destroy(*first);
  engine.frame();  // destruction happens at the end of the frame
  EXPECT_EQ(o.getComponent<Marker>(), second);
  engine.world().destroy(*second);
  engine.frame();
  EXPECT_EQ(o.getComponent<Marker>(), nullptr);
  Marker* third = o.addComponent<Marker>();
  EXPECT_EQ(o.getComponent<Marker>(), third);
}

TEST(ComponentLookup, MoreTypesThanItRemembersAreStillFoundRightly) {
  Engine engine(test::testConfig());
  GameObject& o = engine.world().createObject("O");
  Marker* a = o.addComponent<Marker>();
  OtherMarker* b = o.addComponent<OtherMarker>();
  ThirdMarker* c = o.addComponent<ThirdMarker>();
  FourthMarker* d = o.addComponent<FourthMarker>();
  // Asks for five types in turn, three times over, so answers pushed out in one round are needed
  // again in the next. The missing FifthMarker takes part as well.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o.getComponent<Marker>(), a);
    EXPECT_EQ(o.getComponent<OtherMarker>(), b);
    EXPECT_EQ(o.getComponent<ThirdMarker>(), c);
    EXPECT_EQ(o.getComponent<FourthMarker>(), d);
    EXPECT_EQ(o.getComponent<FifthMarker>(), nullptr);
  }
  // Adding the fifth type must turn its repeated misses into a hit without disturbing the answer
  // for Marker.
  FifthMarker* e = o.addComponent<FifthMarker>();
  EXPECT_EQ(o.getComponent<FifthMarker>(), e);
  EXPECT_EQ(o.getComponent<Marker>(), a);
}

}  // namespace
}  // namespace prowl
