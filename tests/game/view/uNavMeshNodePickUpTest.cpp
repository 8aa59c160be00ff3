// The navigation-mesh node pick-up's marks: the bit order in the words, the
// rebuild interval with the time handed in, and the queries' bounds.
#include "game/view/uNavMeshNodePickUp.h"

#include <gtest/gtest.h>

namespace {

TEST(NavMeshNodePickUp, NodeBitsRunFromTheTopBitOfEachWord) {
  uNavMeshNodePickUp::PickUpBit bits;
  ASSERT_TRUE(bits.allocate(40));
  EXPECT_EQ(bits.getBitNum(), 40u);
  for (u32 node : {0u, 5u, 31u, 32u, 39u, 40u, 1000u}) bits.set(node);
  EXPECT_EQ(bits.getWord(0), 0x84000001u);  // nodes 0, 5 and 31
  EXPECT_EQ(bits.getWord(1), 0x81000000u);  // nodes 32 and 39; 40 and past: none
  EXPECT_TRUE(bits.test(39));
  EXPECT_FALSE(bits.test(40));
  bits.clearAll();
  EXPECT_EQ(bits.getWord(0) | bits.getWord(1), 0u);
  ASSERT_TRUE(bits.allocate(0));
  EXPECT_EQ(bits.getBitNum(), 32u) << "no nodes: 32 bits";
  bits.release();
  EXPECT_FALSE(bits.hasBits());
  EXPECT_FALSE(bits.test(0));
}

TEST(NavMeshNodePickUp, IntervalRebuildsTwiceASecond) {
  uNavMeshNodePickUp::PickUpBit bits;
  bits.mInterval = 0.5f;
  u32 rebuilds = 0;
  for (int frame = 0; frame < 60; ++frame) {  // two seconds at 30 frames
    bits.tick(1.0f / 30.0f);
    rebuilds += bits.mbReady;
  }
  EXPECT_EQ(rebuilds, 4u);
  for (f32 interval : {0.0f, -1.0f}) {
    bits.mInterval = interval;
    for (int frame = 0; frame < 3; ++frame) {
      bits.mbReady = 0;
      bits.tick(1.0f / 30.0f);
      EXPECT_EQ(bits.mbReady, 1) << interval;
    }
  }
}

TEST(NavMeshNodePickUp, DefaultPredicateMarksNothingAndQueriesAreBounded) {
  uNavMeshNodePickUp unit;
  unit.init();  // no path finding: 32 bits, the unit's own predicate
  EXPECT_EQ(unit.mPickUp.mpContext, &unit);
  EXPECT_EQ(unit.mPickUp.mpPredicate, &uNavMeshNodePickUp::pickNone);
  EXPECT_EQ(unit.mPickUp.mpPredicate(&unit, nullptr), 0);
  unit.mPickUp.set(3);
  EXPECT_TRUE(unit.isPicked(0, 3));
  EXPECT_FALSE(unit.isPicked(1, 3)) << "only set 0";
  EXPECT_FALSE(unit.isPicked(0, 32)) << "past the count";
  unit.move();  // ready every frame: the marks are cleared
  EXPECT_FALSE(unit.isPicked(0, 3));
  EXPECT_EQ(unit.mRange, 2000.0f);
}

}  // namespace
