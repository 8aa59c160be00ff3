// The character's shape-blend member: references held per slot, the blend
// mode an activation gives its target, and a deactivation that leaves the
// held resources alone.
#include <gtest/gtest.h>

#include "game/pawn/character/cShapeEx.h"
#include "render/resource/rShape.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShapeWriter.h"

namespace {

// A shape of one group for part `part`, 4 x 2, with one target.
std::vector<u8> oneGroupShape(u16 part) {
  shapeWriter::Shape s;
  s.targets.push_back({part, 4, 2, 1});
  shapeWriter::Key k;
  // One byte for each of the 4 x 2 texels, so a changed size needs a changed count here.
  k.data.assign(8, 0x40);
  s.keys.push_back(k);
  return shapeWriter::build(s);
}

class ShapeExSlots : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
};

TEST_F(ShapeExSlots, SlotsTakeTheirPartAndMapsAndAreFoundByPart) {
  rShape* part7 = new rShape;
  rShape* part9 = new rShape;
  ASSERT_TRUE(loadBytes(*part7, oneGroupShape(7)));
  ASSERT_TRUE(loadBytes(*part9, oneGroupShape(9)));
  {
    // The inner scope ends the member while the test still holds both shapes, so the count after
    // it shows what the member gave back.
    cShapeEx member;
    member.setTargetResource(1, part7);
    member.setTargetResource(3, part9);
    member.setTargetResource(4, part9);  // no such slot
    // One reference comes from creation and one from slot 3. Had slot 4 been taken, the count
    // would be 3.
    EXPECT_EQ(part9->mRefCount, 2);
    const cShapeEx::Target* t = member.getTarget(1);
    EXPECT_EQ(t->mPart, 7u);
    EXPECT_EQ(t->mWidth, 4);
    EXPECT_EQ(t->mHeight, 2);
    EXPECT_EQ(t->mpMap[0], part7->getTexture(0));
    EXPECT_EQ(t->mpMap[1], part7->getTexture(0)) << "one target: both maps are the same";
    EXPECT_EQ(member.findSlot(7), member.getTarget(1));
    EXPECT_EQ(member.findSlot(9), member.getTarget(3));
    EXPECT_EQ(member.findSlot(8), nullptr);
    EXPECT_EQ(member.findActiveSlot(7), nullptr) << "not double-buffered";
    // The disable flag hides a slot that is still filled. It is cleared again before slot 1 is
    // emptied, so the null after that comes from the empty slot and not from the flag.
    member.setFlags(cShape::kAttrDisable);
    EXPECT_EQ(member.findSlot(7), nullptr);
    member.setFlags(0);
    member.setTargetResource(1, nullptr);
    EXPECT_EQ(member.findSlot(7), nullptr);
    // Emptying a slot clears its maps too, while getTarget still answers with the slot itself.
    EXPECT_EQ(member.getTarget(1)->mpMap[0], nullptr);
  }
  EXPECT_EQ(part9->mRefCount, 1);
  part7->release();
  part9->release();
}

TEST(ShapeExSlot, BufferBitAndRendererIndexPickTheMap) {
  cShapeEx::Target t;
  // Made-up addresses are enough, because getMap only chooses between the two pointers and does
  // not read through them.
  auto* a = reinterpret_cast<cTrans::TextureBase*>(0x10);
  auto* b = reinterpret_cast<cTrans::TextureBase*>(0x20);
  t.mpMap[0] = a;
  t.mpMap[1] = b;
  // The pick behaves like index AND buffer bit: 1 & 0 gives map 0, 0 & 1 gives map 0, and 1 & 1
  // gives map 1.
  EXPECT_EQ(t.getMap(1), a) << "buffer bit 0";
  t.mBufferBit = 1;
  EXPECT_EQ(t.getMap(0), a);
  EXPECT_EQ(t.getMap(1), b);
}

TEST(ShapeEx, EachSlotHoldsItsOwnReference) {
  rShape* a = new rShape;
  rShape* b = new rShape;
  {
    cShapeEx member;
    member.setResources(a, b, nullptr, a, nullptr);
    // The first argument is the shape and the other four are targets 0 to 3. So a counts creation,
    // shape and target 2, and b counts creation and target 0.
    EXPECT_EQ(a->mRefCount, 3);
    EXPECT_EQ(b->mRefCount, 2);
    // Setting a over itself must not lose it: a drops from 3 to 2 because target 2 is emptied, and
    // b falls back to the test's own reference.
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
    // A new member for each case, so no flags or blend mode carry over from the case before.
    cShapeEx member;
    member.setResources(shape, nullptr, nullptr, target, nullptr);
    cShapeEx::Target* entry = member.activateTarget(2, c.mFlags);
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
  // -1 and 4 lie just outside the valid 0 to 3. The flags are ones a valid index accepts, so the
  // index alone causes the refusal.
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
  // Deactivating before any activation is allowed, and it leaves the no-blend flag set rather than
  // zero.
  member.deactivate();
  EXPECT_EQ(member.getShapeRes(), shape);
  EXPECT_EQ(member.getTargetRes(0), shape);
  EXPECT_EQ(member.getShape(), nullptr);
  EXPECT_EQ(member.getFlags(), cShape::kAttrNoBlend);
  // No new setResources is needed, since the member still holds the resources that the
  // deactivation took from the blending.
  member.activateTarget(0, 0);
  EXPECT_EQ(member.getTargetResource(0), shape);
  member.deactivate();
  EXPECT_EQ(member.getTargetResource(0), nullptr);
  EXPECT_EQ(member.getShape(), nullptr);
  EXPECT_EQ(member.getShapeRes(), shape);
  // The member still holds the shape in two places, so this gives back only the test's reference
  // and the rest go with the member.
  shape->release();
}

}  // namespace
