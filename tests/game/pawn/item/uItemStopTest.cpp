// The item's stop test against the running main system's stop and status words.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/flow/script/areahit/cAreaHit.h"
#include "core/app/sMain.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/DmgInfo.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/system/cNoxMainStateTestSupport.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace {

using itemunittest::newItem;

using StopMain = mainstatetest::StateMain;

// Puts a stop mask into the main state, then asks an item of a chosen id for two separate answers:
// checkStop() returns whether it is frozen, and isDraw() tells whether it is hidden. Showing an
// item again happens inside checkStop(), so a test must call that after changing the mask and
// before reading isDraw(). The main state comes from the mMain member, which is built before
// SetUp() looks it up.
class ItemStop : public ::testing::Test {
protected:
  void SetUp() override {
    mpState = cNoxMainState::get();
    ASSERT_NE(mpState, nullptr);
  }
  // Clears all 32 bits before setting the new mask, so masks replace each other instead of adding
  // up, and setStop(0) ends the stop.
  void setStop(u32 mask) {
    mpState->clearStopFlag(0xFFFFFFFFu, cNoxMainState::kStopSys);
    mpState->setStopFlag(mask, cNoxMainState::kStopSys);
    mpState->updateStopAndScriptFlags();
  }
  // The item must start active and visible, or isDraw() could be false without any stop. The
  // caller owns it.
  std::unique_ptr<uItem> make(u32 id) {
    std::unique_ptr<uItem> item(newItem(id));
    EXPECT_NE(item, nullptr) << std::hex << id;
    item->setState(cUnit::kStateActive);
    item->mFlags |= cUnit::kFlagTrans | cUnit::kFlagVisible;
    return item;
  }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  StopMain mMain;
  sFps mFps;
  cNoxMainState* mpState = nullptr;
};

// The range ends are inclusive: 0x80000 hides 0x150 to 0x18F but neither 0x14F nor 0x190, and
// 0x40000000 freezes that same range. Hiding and freezing are independent, so each row expects
// exactly one or neither.
TEST_F(ItemStop, HidingAndFreezingByIdRange) {
  struct Case {
    u32 mStop;
    u32 mId;
    bool mHidden;
    bool mFrozen;
  } const cases[] = {
      {0x20000, 0x301, true, false},      {0x80000, 0x150, true, false},      {0x80000, 0x18F, true, false},
      {0x80000, 0x14F, false, false},     {0x80000, 0x190, false, false},     {0x100000, 0x100, true, false},
      {0x100000, 0x14F, true, false},     {0x100000, 0x150, false, false},    {0x10000000, 0x301, false, true},
      {0x40000000, 0x150, false, true},   {0x40000000, 0x18F, false, true},   {0x40000000, 0x190, false, false},
      {0x40000000, 0x14F, false, false},  {0x80000000, 0x100, false, true},   {0x80000000, 0x150, false, false},
  };
  for (const Case& c : cases) {
    setStop(c.mStop);
    auto item = make(c.mId);
    EXPECT_EQ(item->checkStop(), c.mFrozen) << std::hex << c.mStop << " " << c.mId;
    EXPECT_EQ(!item->isDraw(), c.mHidden) << std::hex << c.mStop << " " << c.mId;
    setStop(0);
    EXPECT_FALSE(item->checkStop());
    EXPECT_TRUE(item->isDraw()) << "shown again once the stop is gone";
  }
}

TEST_F(ItemStop, ActiveAreaExemptionAndHiddenUnitsAreNotHidden) {
  setStop(0x100000);
  auto withArea = make(0x106);
  cAreaHit area;
  withArea->mDropItem.mpAreaHit = &area;
  area.mbEnable = true;
  withArea->checkStop();
  EXPECT_TRUE(withArea->isDraw());
  // area is declared after withArea and so is destroyed first; the item must not keep a pointer to
  // it.
  withArea->mDropItem.mpAreaHit = nullptr;

  auto exempt = make(0x106);
  exempt->mStopExempt = uItem::kExemptHide;
  exempt->checkStop();
  EXPECT_TRUE(exempt->isDraw());

  // Not drawn at the time: nothing remembered, so nothing shown later.
  auto undrawn = make(0x106);
  undrawn->setDrawEnable(false);
  undrawn->checkStop();
  setStop(0);
  undrawn->checkStop();
  EXPECT_FALSE(undrawn->isDraw());
}

TEST_F(ItemStop, FreezeClearsTheHitFlagUnlessKeptAndExemptionKeepsTheAnswer) {
  auto item = make(0x150);
  DmgInfo record;
  item->mHit.mpDmgInfo = &record;
  setStop(0x40000000);
  record.Flag = true;
  EXPECT_TRUE(item->checkStop());
  EXPECT_FALSE(record.Flag);
  record.Flag = true;
  // With this status bit set the item still answers frozen, but the hit flag survives the call.
  mpState->setStatusFlag(0x800);
  EXPECT_TRUE(item->checkStop());
  EXPECT_TRUE(record.Flag);
  mpState->clearStatusFlag(0x800);
  item->mStopExempt = uItem::kExemptFreeze;
  setStop(0);
  EXPECT_TRUE(item->checkStop()) << "bit 0 keeps the last answer";
  // A frozen item skips its update and its third and hit passes.
  item->AliveTimer = 0.0f;
  item->update();
  EXPECT_EQ(item->AliveTimer, 0.0f);
  item->mHit.mpDmgInfo = nullptr;
}

}  // namespace
