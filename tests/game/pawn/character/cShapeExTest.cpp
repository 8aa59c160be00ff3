// The character's shape-blend member: references held per slot, the blend
// mode an activation gives its target, and a deactivation that leaves the
// held resources alone.
#include <gtest/gtest.h>

#include "game/pawn/character/cShapeEx.h"
#include "render/resource/rShape.h"

namespace {

TEST(ShapeEx, EachSlotHoldsItsOwnReference) {
  rShape* a = new rShape;
  rShape* b = new rShape;
  {
    cShapeEx member;
    member.setResources(a, b, nullptr, a, nullptr);
    EXPECT_EQ(a->mRefCount, 3);
    EXPECT_EQ(b->mRefCount, 2);
    member.setResources(a, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(a->mRefCount, 2);
    EXPECT_EQ(b->mRefCount, 1);
    EXPECT_EQ(member.getTargetRes(0), nullptr);
  }
  EXPECT_EQ(a->mRefCount, 1) << "released with the member";
  a->release();
  b->release();
}

TEST(ShapeEx, ActivationFlagsGiveTheBlendMode) {
  struct Case {
    u16 mFlags;
    u16 mMode;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}};  // bit 1 wins
  rShape* shape = new rShape;
  rShape* target = new rShape;
  for (const Case& c : cases) {
    cShapeEx member;
    member.setResources(shape, nullptr, nullptr, target, nullptr);
    cShape::Target* entry = member.activateTarget(2, c.mFlags);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, member.getTarget(2));
    EXPECT_EQ(entry->mBlendMode, c.mMode) << c.mFlags;
    EXPECT_EQ(member.getFlags(), c.mFlags);
    EXPECT_EQ(member.getShape(), shape);
    EXPECT_EQ(member.getTargetResource(2), target);
    EXPECT_EQ(member.mActiveTarget, 2);
    EXPECT_TRUE(member.mbActive);
  }
  shape->release();
  target->release();
}

TEST(ShapeEx, ActivatingOutsideTheFourTargetsAnswersNull) {
  cShapeEx member;
  for (s32 index : {-1, 4, 1000}) {
    EXPECT_EQ(member.activateTarget(index, 3), nullptr) << index;
    EXPECT_EQ(member.mActiveTarget, cShapeEx::kNoTarget);
    EXPECT_FALSE(member.mbActive);
  }
}

TEST(ShapeEx, DeactivateClearsOnlyTheBlendingsResources) {
  rShape* shape = new rShape;
  cShapeEx member;
  member.setResources(shape, shape, nullptr, nullptr, nullptr);
  member.deactivate();
  EXPECT_EQ(member.getShapeRes(), shape);
  EXPECT_EQ(member.getTargetRes(0), shape);
  EXPECT_EQ(member.getShape(), nullptr);
  EXPECT_EQ(member.getFlags(), cShape::kAttrNoBlend);
  member.activateTarget(0, 0);
  EXPECT_EQ(member.getTargetResource(0), shape);
  member.deactivate();
  EXPECT_EQ(member.getTargetResource(0), nullptr);
  EXPECT_EQ(member.getShape(), nullptr);
  EXPECT_EQ(member.getShapeRes(), shape);
  shape->release();
}

}  // namespace
