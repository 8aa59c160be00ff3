// A seeded crowd pushed out by the game's pair step and stage push-out equals
// the same push-out arithmetic run on Bullet's contacts, sweep and ground ray.
#include <gtest/gtest.h>

#include "tests/game/pawn/PawnCrowd.h"

namespace {

TEST(ObjAdjCrowd, EqualsTheSameArithmeticOnBulletsContacts) {
  for (u32 seed : {1u, 7u, 2024u}) {
    pawncrowd::Stage stage;
    pawncrowd::Crowd ours(seed, false), bullet(seed, true);
    for (int frame = 0; frame < 8; ++frame) {
      ours.frame(stage);
      bullet.frame(stage);
      for (u32 i = 0; i < pawncrowd::kPawnNum; ++i) {
        const ZeVector3 a = ours.pawn(i).out, b = bullet.pawn(i).out;
        ASSERT_NEAR(a.x, b.x, 1e-3f) << "seed " << seed << " frame " << frame << " pawn " << i;
        ASSERT_NEAR(a.y, b.y, 1e-3f) << "seed " << seed << " frame " << frame << " pawn " << i;
        ASSERT_NEAR(a.z, b.z, 1e-3f) << "seed " << seed << " frame " << frame << " pawn " << i;
      }
    }
    // 2 to 4 contacts each; pushes from opposite sides may cancel, but most move.
    u32 moved = 0;
    for (u32 i = 0; i < pawncrowd::kPawnNum; ++i) {
      const u32 contacts = ours.pawn(i).node()->mAdjNum;
      EXPECT_GE(contacts, 2u) << i;
      EXPECT_LE(contacts, 4u) << i;
      if ((ours.pawn(i).out - ours.pawn(i).home).length() > 0.5f) ++moved;
    }
    EXPECT_GT(moved, pawncrowd::kPawnNum / 2) << seed;
  }
}

}  // namespace
