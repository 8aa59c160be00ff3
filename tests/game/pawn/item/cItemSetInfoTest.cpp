// The placement description (properties, defaults, copies) and the item's
// one-time set-up: pick-up area, placement, pick-up switch and glow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace {

using namespace itemunittest;

// Tests the placement description first on its own and then through the item code that reads it.
// The ItemSetInfo tests cover the property list, the defaults and the ownership of the hit shape.
// The ItemSetUp tests fill a description, mostly with placed(), and call setupOnce, which turns it
// into a pick-up area, a position and a vanish timer. The description has to be complete before
// that call, because a second one changes nothing. The glow and reset tests call setEffect and
// resetSetInfo directly.
TEST(ItemSetInfo, PropertiesInOrderWithTheirTypes) {
  cItemSetInfo info;
  ZePropertyList list;
  info.registerProperties(&list);
  struct Line {
    const char* mpName;
    u16 mType;
  } const want[] = {
      {"Pos", ZeProperty::kVector3},       {"Ang", ZeProperty::kVector3},      {"AutoPosition", ZeProperty::kBool},
      {"HitAuto", ZeProperty::kBool},      {"NoCheckOba", ZeProperty::kBool},  {"NoCheckEff", ZeProperty::kBool},
      {"Shape", ZeProperty::kClassRef},    {"SetOffset", ZeProperty::kVector3}, {"ItemFlagNo", ZeProperty::kS16},
      {"ItemId", ZeProperty::kU16},        {"ItemNum", ZeProperty::kS32},      {"SetType", ZeProperty::kU16},
      {"SetLotNo", ZeProperty::kS16},      {"SetNo", ZeProperty::kS16},        {"EffType", ZeProperty::kU8},
      {"EffOffset", ZeProperty::kVector3}, {"LevelPower", ZeProperty::kU8},   {"LevelFireSpeed", ZeProperty::kU8},
      {"LevelReloadSpeed", ZeProperty::kU8}, {"LevelBulletMax", ZeProperty::kU8}, {"LevelBulrRate", ZeProperty::kU8},
      {"LevelCritical", ZeProperty::kU8},  {"LevelThrough", ZeProperty::kU8}, {"LevelRange", ZeProperty::kU8},
      {"LevelScope", ZeProperty::kU8},
  };
  // Stops the test on a different count, since the loop below indexes the list by the length of
  // the expected table.
  ASSERT_EQ(list.count(), std::size(want));
  for (u32 i = 0; i < std::size(want); ++i) {
    EXPECT_STREQ(list.getAt(i)->mpName, want[i].mpName) << i;
    EXPECT_EQ(list.getAt(i)->mType, want[i].mType) << want[i].mpName;
  }
}

TEST(ItemSetInfo, DefaultsAndTheDefaultShape) {
  cItemSetInfo info;
  EXPECT_TRUE(info.mbAutoPos);
  EXPECT_TRUE(info.mbHitAuto);
  EXPECT_FALSE(info.mbNoCheckEff);
  EXPECT_FALSE(info.mbNoCheckOba);
  EXPECT_EQ(info.ItemFlagNo, -1);
  EXPECT_EQ(info.ItemId, 0);
  EXPECT_EQ(info.ItemNum, -1);
  EXPECT_EQ(info.SetLotNo, -1);
  EXPECT_EQ(info.SetNo, -1);
  // Not a neutral value: when a placed item is set up with 1.0, it gets the default vanish time,
  // an EraseTimer of 90.
  EXPECT_EQ(info.mLifeTime, 1.0f);
  // The static cast rests on the default shape being a cone, which the type check below confirms.
  const auto* cone = static_cast<const AHShapeCone*>(info.getShape());
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->getType(), 6);
  EXPECT_EQ(cone->mCenterPos.y, -180.0f);
  EXPECT_EQ(cone->mHeight, 270.0f);
  EXPECT_EQ(cone->mTopRadius, 220.0f);
  EXPECT_EQ(cone->mBottomRadius, 20.0f);
}

TEST(ItemSetInfo, CopiesCloneTheShapeAndSelfCopyKeepsIt) {
  cItemSetInfo a;
  a.ItemId = 0x201;
  a.LevelScope = 7;
  // 99 differs from the default height of 270, so finding it in b shows that the copy carries the
  // shape's values and not a fresh default cone.
  static_cast<AHShapeCone*>(a.getShape())->mHeight = 99.0f;
  cItemSetInfo b;
  b = a;
  EXPECT_EQ(b.ItemId, 0x201);
  EXPECT_EQ(b.LevelScope, 7);
  ASSERT_NE(b.getShape(), nullptr);
  EXPECT_NE(b.getShape(), a.getShape());
  EXPECT_EQ(static_cast<AHShapeCone*>(b.getShape())->mHeight, 99.0f);
  // In a self-copy, source and target shape are the same object, so the pointer has to survive
  // instead of being released and cloned.
  AreaHitShape* kept = a.getShape();
  cItemSetInfo& self = a;
  a = self;
  EXPECT_EQ(a.getShape(), kept);
  // The sphere is destroyed before a, being declared after it. setShape must therefore keep a
  // clone and not this address.
  AHShapeSphere sphere;
  a.setShape(&sphere);
  ASSERT_NE(a.getShape(), nullptr);
  EXPECT_NE(a.getShape(), static_cast<AreaHitShape*>(&sphere));
  EXPECT_EQ(a.getShape()->getType(), AreaHitShape::kSphere);
}

class ItemSetUp : public ItemWorld {
protected:
  // Makes an item at (1, 2, 3) whose description asks for (100, 0, 200) plus an offset turned by
  // yaw. An x of 1 after set-up therefore means the item was not placed.
  uItem* placed(u32 id, u16 setType, f32 yaw = 0.0f) {
    uItem* item = make(id, {1.0f, 2.0f, 3.0f});
    cItemSetInfo& info = item->mDropItem.mItemSetInfo;
    info.ItemId = u16(id);
    info.mPos = ZeVector3{100.0f, 0.0f, 200.0f};
    info.SetOffset = ZeVector3{10.0f, 0.0f, 0.0f};
    info.mOffsetYaw = yaw;
    info.SetType = setType;
    item->mbPlaced = true;
    return item;
  }
};

TEST_F(ItemSetUp, AreaFlagWordFollowsTheDescription) {
  struct Case {
    bool mHitAuto, mNoEff, mNoOba;
    // The words share the base 0x100810. HitAuto adds 0x9000000, a cleared NoCheckEff adds 0x1000
    // and a cleared NoCheckOba adds 0x400. The third case has all three: 0x100810 + 0x9000000 +
    // 0x1000 + 0x400 = 0x9101C10.
    u32 mFlags;
  } const cases[] = {{true, true, true, 0x9100810}, {false, false, true, 0x101810}, {true, false, false, 0x9101C10}};
  for (const Case& c : cases) {
    uItem* item = placed(0x301, 2);
    cItemSetInfo& info = item->mDropItem.mItemSetInfo;
    info.mbHitAuto = c.mHitAuto;
    info.mbNoCheckEff = c.mNoEff;
    info.mbNoCheckOba = c.mNoOba;
    item->setupOnce();
    ASSERT_NE(item->mDropItem.mpAreaHit, nullptr);
    EXPECT_EQ(item->mDropItem.mpAreaHit->mFlags, c.mFlags);
    EXPECT_TRUE(item->mDropItem.mpAreaHit->mbLock);
    EXPECT_TRUE(item->isPickUpActive()) << "a placed item is picked up";
  }
}

TEST_F(ItemSetUp, TurnedOffsetMovesAreaAndPlacementBySetType) {
  const f32 kHalfPi = 1.5707964f;
  struct Case {
    u16 mSetType;
    f32 mX, mZ;  // where the item is placed
  } const cases[] = {{0, 100.0f, 200.0f}, {5, 100.0f, 200.0f}, {6, 100.0f, 200.0f}, {2, 100.0f, 190.0f}};
  for (const Case& c : cases) {
    uItem* item = placed(0x301, c.mSetType, kHalfPi);
    item->setupOnce();
    EXPECT_NEAR(item->mPos.x, c.mX, 1e-4f) << c.mSetType;
    EXPECT_NEAR(item->mPos.z, c.mZ, 1e-4f) << c.mSetType;
    // The area always moves: (10, 0, 0) turned by a quarter turn is (0, 0, -10).
    const ZeVector3 centre = item->mDropItem.mpAreaHit->mpShape->getPos();
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.z, -10.0f, 1e-4f);
    // The yaw turns about the vertical axis and the offset has no height, so the default cone's y
    // stays.
    EXPECT_EQ(centre.y, -180.0f);
    EXPECT_TRUE(item->IsErase) << "life time 1.0: the default vanish time";
    EXPECT_EQ(item->EraseTimer, 90.0f);
  }
}

TEST_F(ItemSetUp, SecondCallMissingRowAndNoPickUpChangeNothing) {
  uItem* item = placed(0x301, 2);
  item->setupOnce();
  cAreaHit* area = item->mDropItem.mpAreaHit;
  // Moves the item off its placement; if the second call placed it again, x would go back to about
  // 100.
  item->mPos = ZeVector3{5, 5, 5};
  item->setupOnce();
  EXPECT_EQ(item->mDropItem.mpAreaHit, area);
  EXPECT_EQ(item->mPos.x, 5.0f);

  // Id 0xFFFF has no table row, so set-up makes no area, no move and no timer even though the item
  // is marked as placed.
  uItem* none = make(0xFFFF, {1, 2, 3});
  none->mbPlaced = true;
  none->setupOnce();
  EXPECT_EQ(none->mDropItem.mpAreaHit, nullptr);
  EXPECT_EQ(none->mPos.x, 1.0f);
  EXPECT_FALSE(none->IsErase);

  uItem* unwanted = placed(0x301, 2);
  // Without a wanted area the placement is skipped too, so x stays 1 although placed() set the
  // placed flag.
  unwanted->mbAreaWanted = false;
  unwanted->setupOnce();
  EXPECT_EQ(unwanted->mDropItem.mpAreaHit, nullptr);
  EXPECT_EQ(unwanted->mPos.x, 1.0f);

  // Held by its owner placement (a chest) until the owner lets it go.
  uItem* locked = placed(0x301, 3);
  locked->mbPickUpLock = 1;
  locked->setupOnce();
  ASSERT_NE(locked->mDropItem.mpAreaHit, nullptr);
  EXPECT_FALSE(locked->isPickUpActive());

  // An item that was not placed still gets its area, but pick-up stays off and neither position
  // nor timer is touched.
  uItem* notPlaced = make(0x301, {1, 2, 3});
  notPlaced->setupOnce();
  ASSERT_NE(notPlaced->mDropItem.mpAreaHit, nullptr);
  EXPECT_FALSE(notPlaced->isPickUpActive());
  EXPECT_EQ(notPlaced->mPos.x, 1.0f);
  EXPECT_FALSE(notPlaced->IsErase);
}

TEST_F(ItemSetUp, WeaponPickUpSwitchesItsDrawWordAndOptionWord) {
  uItem* weapon = make(0x107);
  // Set-up makes the area whose result word is written and read below.
  weapon->setupOnce();
  weapon->setPickUpEnable(true);
  EXPECT_EQ(weapon->mDrawWord & 0x8000000u, 0x8000000u);
  // The option word runs opposite to the draw bit: 0 while pick-up is on, 1 while it is off.
  EXPECT_EQ(weapon->mDrawOptionWord[1], 0u);
  EXPECT_TRUE(weapon->isPickUpActive());
  // A leftover hit result; switching pick-up off has to clear it along with the switch.
  weapon->mDropItem.mpAreaHit->mResult = 0x11;
  weapon->setPickUpEnable(false);
  EXPECT_EQ(weapon->mDrawWord & 0x8000000u, 0u);
  EXPECT_EQ(weapon->mDrawOptionWord[1], 1u);
  EXPECT_FALSE(weapon->isPickUpActive());
  EXPECT_EQ(weapon->mDropItem.mpAreaHit->mResult, 0u);
  // Still true after switching off, so this flag does not tell whether pick-up is on.
  EXPECT_TRUE(weapon->mDropItem.mbPickUpSet);

  uItem* other = make(0x301);
  other->setPickUpEnable(true);
  EXPECT_EQ(other->mDrawWord, 0u) << "only weapons carry the bit";
}

TEST_F(ItemSetUp, GlowEffectByKindAndJoint) {
  struct Case {
    u32 mId;
    u8 mEffType;
    bool mWarning;
    // With EffType 0 the id decides: 0x107 gives 11, 0x136 gives 12, 0x501 gives 15 and 0x150
    // none. Otherwise the type does: 3 gives 13, or 105 with the warning.
    s32 mEffect;  // -1: none started
    s32 mJoint;
  } const cases[] = {
      {0x201, 3, false, 13, 0},  {0x201, 3, true, 105, 0}, {0x501, 0, false, 15, 0}, {0x501, 0, true, 15, 0},
      {0x201, 10, false, 0, 0},  {0x201, 1, false, -1, 0}, {0x107, 0, false, 11, 0}, {0x136, 0, false, 12, 0},
      {0x150, 0, false, -1, 0},  {0x130, 4, false, 10, 1}, {0x201, 4, true, 102, 0}, {0x201, 2, true, 14, 0},
      {0x201, 7, false, 15, 0},
  };
  // Registers the expected effects before any glow starts. The check is >= 0 because effect 0 is a
  // real result, from type 10.
  for (const Case& c : cases)
    if (c.mEffect >= 0) addList(coreKey(u32(c.mEffect)));
  for (const Case& c : cases) {
    // Clears the glow of the case before, so that the count of one below belongs to this item
    // alone.
    mEffects->killAllEffects();
    uItem* item = make(c.mId);
    item->mDropItem.mItemSetInfo.ItemId = u16(c.mId);
    item->mDropItem.mItemSetInfo.EffType = c.mEffType;
    const s32 handle = item->mDropItem.setEffect(true, item, c.mWarning);
    const std::vector<uNoxEffect*> glows = effecttest::listed();
    if (c.mEffect < 0) {
      EXPECT_EQ(handle, -1) << std::hex << c.mId;
      EXPECT_TRUE(glows.empty());
      continue;
    }
    EXPECT_GT(handle, 0);
    ASSERT_EQ(glows.size(), 1u) << std::hex << c.mId;
    EXPECT_TRUE(effecttest::plays(glows[0], coreKey(u32(c.mEffect)))) << std::hex << c.mId << " " << int(c.mEffType);
    EXPECT_EQ(glows[0]->getParent(), item);
    EXPECT_EQ(glows[0]->getJoint(), c.mJoint);
    EXPECT_EQ(glows[0]->getMoveLine(), 20u) << "the glow's group";
    // Switching off ends it and leaves -1.
    EXPECT_EQ(item->mDropItem.setEffect(false, item, false), -1);
    EXPECT_FALSE(listedHandle(handle));
  }
}

TEST_F(ItemSetUp, ResetSetInfoOnlyForItemsThatCanBePickedUp) {
  uItem* item = make(0x301);
  cItemSetInfo& info = item->mDropItem.mItemSetInfo;
  info.mPos = ZeVector3{1, 2, 3};
  info.EffType = 4;
  info.ItemFlagNo = 12;
  // The reset wipes what was set above: flag 12 becomes -1, effect type 4 becomes 0 and the
  // position zero. The life time becomes -1, not the 1.0 of a new description.
  EXPECT_NE(item->resetSetInfo(0x305, 3), nullptr);
  EXPECT_EQ(info.ItemId, 0x305);
  EXPECT_EQ(info.ItemNum, 3);
  EXPECT_EQ(info.ItemFlagNo, -1);
  EXPECT_EQ(info.EffType, 0);
  EXPECT_EQ(info.mLifeTime, -1.0f);
  EXPECT_EQ(info.mPos.x, 0.0f);
  // A refused id returns null before anything is written, so the description keeps 0x305 from the
  // call above.
  EXPECT_EQ(item->resetSetInfo(0xFFFF, 3), nullptr);
  EXPECT_EQ(info.ItemId, 0x305);
}

}  // namespace
