// Layout slots and the layout unit: binding and releasing, the slot range,
// the unit's frame steps, units killed elsewhere, the per-frame matrix reset
// and the virtual-screen mode the system sets.
#include <gtest/gtest.h>

#include "core/unit/sUnit.h"
#include "game/interface/base/rLayoutSpr.h"
#include "game/interface/base/sLayoutSpr.h"
#include "game/interface/base/uLayoutSpr.h"
#include "render/prim/sPrim.h"
#include "tests/game/interface/base/LayoutTestSupport.h"

namespace {

class LayoutSlots : public ::testing::Test {
protected:
  void SetUp() override {
    mpResource = makeTwoSpriteLayout("id\\jpn\\menu\\top26");
  }
  void TearDown() override {
    mSystem.clear();
    mpResource->release();
  }
  // The unit's state machine: init (made active), then each move.
  void run(u32 frames = 1) {
    for (u32 i = 0; i < frames; ++i) mUnits.move();
  }

  sUnit mUnits;
  sLayoutSpr mSystem;
  rLayoutSpr* mpResource = nullptr;
};

TEST_F(LayoutSlots, BindingMakesTheSlotUnitInLine30) {
  int user = 0;
  EXPECT_FALSE(mSystem.bindSlot(nullptr, 1, &user));
  EXPECT_EQ(mSystem.getSlot(1), nullptr);
  ASSERT_TRUE(mSystem.bindSlot(mpResource, 90, &user));
  const sLayoutSpr::LSPInfo* info = mSystem.getSlot(90);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->mpUserData, &user);
  EXPECT_EQ(info->mUnitDisp, 0u);
  uLayoutSpr* unit = mSystem.getSlotUnit(90);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getMoveLine(), sLayoutSpr::kUnitLine);
  EXPECT_EQ(unit->getState(), u32(cUnit::kStateInit));
  EXPECT_TRUE(unit->isFix());
  EXPECT_EQ(unit->getTransMode(), 1u);
  EXPECT_EQ(mSystem.getSlotViewportMask(90), 0x83);
  EXPECT_STREQ(unit->getName(), "top26");
  // Its own copy, parents pointing into it.
  cLayoutSprite* layout = mSystem.getSlotLayout(90);
  ASSERT_EQ(layout, &unit->mLayoutSpr);
  EXPECT_NE(layout->getSprite(0), mpResource->mLayoutSpr.getSprite(0));
  EXPECT_EQ(layout->getSprite(1)->mpParent, layout->getSprite(0));
  EXPECT_EQ(mSystem.findSlotNodeIndex(ZeString("item"), 90), 1);
  EXPECT_EQ(mSystem.findSlotNode(ZeString("none"), 90), nullptr);
  // Drawing from the first frame until the display word hides it.
  run();
  EXPECT_TRUE(mSystem.isSlotShown(90));
  mSystem.setSlotDraw(0x100, 90);  // low byte 0
  EXPECT_FALSE(mSystem.isSlotShown(90));
  EXPECT_EQ(mSystem.getSlot(90)->mUnitDisp, 0x100u);
  mSystem.setSlotUnitDraw(90, true);
  EXPECT_TRUE(mSystem.isSlotShown(90));
  EXPECT_EQ(mSystem.getSlot(90)->mUnitDisp, 0x100u);
  // Kill requests from elsewhere are ignored while the slot holds it.
  unit->kill();
  EXPECT_EQ(unit->getState(), u32(cUnit::kStateActive));
  mSystem.releaseSlot(90);
  EXPECT_EQ(mSystem.getSlot(90), nullptr);
  EXPECT_EQ(unit->getState(), u32(cUnit::kStateKill));
}

TEST_F(LayoutSlots, SlotsPast90AnswerNothing) {
  for (s32 n : {91, 92, 1000, -1}) {
    EXPECT_FALSE(mSystem.bindSlot(mpResource, n, nullptr)) << n;
    EXPECT_EQ(mSystem.getSlot(n), nullptr) << n;
    EXPECT_EQ(mSystem.getSlotUnit(n), nullptr) << n;
    EXPECT_EQ(mSystem.getSlotLayout(n), nullptr) << n;
    EXPECT_EQ(mSystem.getSlotSprite(n, 0), nullptr) << n;
    EXPECT_EQ(mSystem.setSpriteDisp(true, n, 0), nullptr) << n;
    EXPECT_EQ(mSystem.findSlotNodeIndex(ZeString("item"), n), -1) << n;
    EXPECT_EQ(mSystem.calcSlotMatrices(n), 0u) << n;
    EXPECT_EQ(mSystem.getSlotViewportMask(n), 0) << n;
    EXPECT_FALSE(mSystem.isSlotShown(n)) << n;
    mSystem.setSlotDraw(1, n);
    mSystem.setSlotFrame(3.0f, n);
    mSystem.releaseSlot(n);
  }
  EXPECT_EQ(mSystem.getSlotNum(), 91);
}

// A slot bound again lets go of its old record and unit first.
TEST_F(LayoutSlots, BindingABoundSlotReleasesTheOldUnit) {
  ASSERT_TRUE(mSystem.bindSlot(mpResource, 3, nullptr));
  uLayoutSpr* first = mSystem.getSlotUnit(3);
  ASSERT_TRUE(mSystem.bindSlot(mpResource, 3, nullptr));
  EXPECT_EQ(first->getState(), u32(cUnit::kStateKill));
  EXPECT_FALSE(first->isFix());
  EXPECT_NE(mSystem.getSlotUnit(3), first);
}

TEST_F(LayoutSlots, UnitFrameAppliesThenAdvances) {
  ASSERT_TRUE(mSystem.bindSlot(mpResource, 5, nullptr));
  uLayoutSpr* unit = mSystem.getSlotUnit(5);
  unit->setState(cUnit::kStateActive);
  unit->mDeltaTime = 2.0f;
  unit->mSpeed = 0.25f;
  const cSprite* item = mSystem.getSlotSprite(5, 1);
  for (f32 shown : {0.0f, 0.5f, 1.0f}) {
    unit->move();
    EXPECT_EQ(item->mFrame, shown);
  }
  EXPECT_EQ(unit->mRno, 1u);
  unit->mPause = true;
  unit->move();
  unit->move();
  EXPECT_EQ(unit->mFrame, 1.5f);
  unit->mPause = false;
  unit->mStop = true;
  unit->move();
  EXPECT_EQ(unit->mFrame, 2.0f);
  EXPECT_EQ(item->mFrame, 1.5f);  // the sprites keep what they had
  mSystem.setSlotFrame(5.99f, 5);
  EXPECT_EQ(unit->mFrame, 5.0f);
  EXPECT_EQ(unit->getFrameInt(), 5u);
  // With the resource's own layout, the frame goes there.
  mSystem.setSlotStop(false, 5);
  mSystem.setSlotRefResource(true, 5);
  EXPECT_EQ(mSystem.getSlotLayout(5), &mpResource->mLayoutSpr);
  unit->move();
  EXPECT_EQ(mpResource->mLayoutSpr.getSprite(1)->mFrame, 5.0f);
  EXPECT_EQ(mSystem.getSlotSprite(5, 1), item);  // the own copy all the same
}

TEST_F(LayoutSlots, AUnitWithoutResourceNeverAnimates) {
  uLayoutSpr unit;
  EXPECT_EQ(unit.getTransView(), 0x83u);
  unit.setState(cUnit::kStateActive);
  unit.move();
  unit.move();
  EXPECT_EQ(unit.mRno, 0u);
  EXPECT_EQ(unit.mFrame, 0.0f);
  EXPECT_EQ(unit.mLayoutSpr.getSpriteNum(), 0u);
  EXPECT_STREQ(unit.getName(), "uLayoutSpr");
}

// A unit killed elsewhere is forgotten at the next system move; a deleted
// one reads null through the slot's handle. The records stay.
TEST_F(LayoutSlots, UnitsKilledElsewhereAreForgotten) {
  ASSERT_TRUE(mSystem.bindSlot(mpResource, 7, nullptr));
  ASSERT_TRUE(mSystem.bindSlot(mpResource, 8, nullptr));
  run();
  uLayoutSpr* killed = mSystem.getSlotUnit(7);
  killed->setFix(false);
  killed->kill();
  mSystem.move();
  EXPECT_EQ(mSystem.getSlotUnit(7), nullptr);
  EXPECT_NE(mSystem.getSlot(7), nullptr);
  uLayoutSpr* deleted = mSystem.getSlotUnit(8);
  deleted->setFix(false);
  deleted->kill();
  run(2);  // the unit manager deletes it
  EXPECT_EQ(mSystem.getSlotUnit(8), nullptr);
  EXPECT_EQ(mSystem.getSlotLayout(8), nullptr);
  mSystem.move();
  EXPECT_NE(mSystem.getSlot(8), nullptr);
  mSystem.setSlotDraw(1, 8);
}

TEST_F(LayoutSlots, MatrixFlagsAreResetOnceAFrameForLiveUnits) {
  ASSERT_TRUE(mSystem.bindSlot(mpResource, 2, nullptr));
  run();  // the unit's move made every matrix with the frame
  EXPECT_EQ(mSystem.calcSlotMatrices(2), 0u);
  mSystem.resetMatrixFlags();
  EXPECT_EQ(mSystem.calcSlotMatrices(2), 2u);
  EXPECT_EQ(mSystem.calcSlotMatrices(2), 0u);
  mSystem.resetMatrixFlags();
  EXPECT_EQ(mSystem.calcSlotMatrices(2), 2u);
  // Sprite operations of the own copy.
  EXPECT_EQ(mSystem.setSpriteDisp(false, 2, 1), mSystem.getSlotSprite(2, 1));
  EXPECT_FALSE(mSystem.getSlotSprite(2, 1)->mIsDisp);
  auto* swapped = new cSprite;
  mSystem.setSlotSprite(2, 1, swapped);
  EXPECT_EQ(mSystem.getSlotSprite(2, 1), swapped);
  mSystem.cleanup();
  EXPECT_EQ(mSystem.getSlot(2), nullptr);
}

TEST(LayoutSlotSystem, MakingItSetsTheVirtualScreenMode) {
  sPrim prim;
  EXPECT_EQ(prim.mScreenLayout, 0u);
  sLayoutSpr system;
  EXPECT_EQ(prim.mScreenLayout, sLayoutSpr::kScreenLayout);
  EXPECT_EQ(sLayoutSpr::get(), &system);
}

}  // namespace
