// The knife and fixed-gun actions: the firearm slot the knife remembers,
// the swap frame, the held light that leaves at frame 4 and comes back at 9,
// lowering that still puts the knife away when its motion ends early,
// mounting cut short by the hold, leaving at the exit, and the gun's yaw
// kept within its limit the short way round.
#include <gtest/gtest.h>

#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlActKnife.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace cPlActKnifeTest {

struct Knife : ::testing::Test {
  Knife() {
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mPlayer = mWorld.create(0, uPlayer::kControlPad);
  }
  cItem* put(u32 id, u32 slot, u32 equip, bool unit) {
    cItem* e = mPlayer->mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = 5;
    e->Max = 15;
    e->EquipType = equip;
    e->Alive = true;
    if (unit)
      if (uItem* u = sItem::get()->createById(uItem::kKindItem, id, 0, 1)) {
        u->setState(cUnit::kStateActive);
        sItem::get()->update();
        e->mpUnit = u;
      }
    return e;
  }
  void run(s32 no) {
    ASSERT_TRUE(mPlayer->requestAction(no, uPawn::kNetFlagLocal));
    mPlayer->stepAction();
  }
  void frame(f32 f, bool end = false) {
    playerrig::setMotionClock(*mPlayer, f, 60.0f, end);
    // The actions read the pass-end bit of layer 0.
    u16& state = mPlayer->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    mPlayer->stepAction();
  }
  u32 equipped() { return mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1); }

  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mPlayer = nullptr;
};

TEST_F(Knife, DrawRemembersTheFirearmAndSwapsAtFrameNine) {
  put(0x101, 9, 0, false);
  put(0x103, 2, 1, false);
  run(34);
  EXPECT_EQ(mPlayer->mRememberedSlot, 2);
  frame(8.0f);
  EXPECT_EQ(equipped(), 2u);
  frame(9.0f);
  EXPECT_EQ(equipped(), 9u);
  EXPECT_EQ(mPlayer->mRememberedSlot, 2);
  EXPECT_TRUE(mPlayer->mStatus & plweapon::kStatusKnife);
  // Drawn again while the knife is equipped: the second equip is remembered.
  mPlayer->mItemManager.getSlot(2)->EquipType = 2;
  run(0);
  run(34);
  EXPECT_EQ(mPlayer->mRememberedSlot, 2);
  // Nothing in hand is never remembered.
  mPlayer->mItemManager.clearAll();
  put(0x101, 9, 0, false);
  mPlayer->mRememberedSlot = 4;
  run(0);
  run(34);
  frame(9.0f);
  EXPECT_EQ(mPlayer->mRememberedSlot, 4);
}

// The draw's swap frame is the parameter system's member.
TEST_F(Knife, TheDrawSwapsAtTheParameterSystemsKnifeFrame) {
  sParameter* parameters = sParameter::get();
  ASSERT_NE(parameters, nullptr);
  const f32 saved = parameters->mWeaponAction.mKnifeSwapFrame;
  parameters->mWeaponAction.mKnifeSwapFrame = 12.0f;
  put(0x101, 9, 0, false);
  put(0x103, 2, 1, false);
  run(34);
  frame(11.0f);
  EXPECT_EQ(equipped(), 2u);
  frame(12.0f);
  EXPECT_EQ(equipped(), 9u);
  parameters->mWeaponAction.mKnifeSwapFrame = saved;
}

TEST_F(Knife, AHeldLightLeavesAtFrameFourAndReturnsAtNine) {
  put(0x101, 9, 0, false);
  cItem* light = put(0x115, 3, 1, true);
  ASSERT_NE(light->mpUnit.get(), nullptr);
  uNoxModel* lamp = light->mpUnit.get();
  run(34);
  auto shown = [&] { return (lamp->mFlags & cUnit::kFlagTrans) != 0; };
  EXPECT_TRUE(shown());
  frame(3.0f);
  EXPECT_TRUE(shown());
  frame(4.0f);
  EXPECT_FALSE(shown());
  EXPECT_EQ(equipped(), 9u);
  frame(8.0f);
  EXPECT_FALSE(shown());
  frame(9.0f);
  EXPECT_TRUE(shown());
  EXPECT_EQ(mPlayer->mHandPoseA, 0);
}

TEST_F(Knife, LoweringPutsTheKnifeAwayEvenWhenItsMotionEndsEarly) {
  put(0x101, 9, 1, false);
  put(0x103, 2, 0, false);
  mPlayer->mRememberedSlot = 2;
  run(36);
  frame(5.0f, true);  // the lowering ends: the change motion starts
  EXPECT_EQ(equipped(), 9u);
  frame(3.0f, true);  // the change motion ends before the swap frame
  EXPECT_EQ(equipped(), 2u);
  EXPECT_TRUE(mPlayer->mStatus & plweapon::kStatusDone);
}

TEST_F(Knife, MountCutShortStillAttachesAndLeavingAlwaysDetaches) {
  cItem* entry = put(0x12c, 0, 1, true);
  auto* gun = entry->mpUnit.get() ? entry->mpUnit.get()->castTo<uWpGunEmpRide>() : nullptr;
  ASSERT_NE(gun, nullptr);
  run(107);
  frame(0.0f);
  EXPECT_EQ(gun->getUser(), nullptr);
  run(109);
  EXPECT_EQ(gun->getUser(), mPlayer);
  EXPECT_EQ(mPlayer->mState & uWpGunEmp::kUserState, uWpGunEmp::kUserState);
  // Leaving: the exit at the motion's end, and the end again.
  run(108);
  frame(0.0f);
  frame(20.0f, true);
  EXPECT_EQ(gun->mDetachAtExitCount, 1u);
  EXPECT_EQ(gun->mLastExitMode, 0);
  EXPECT_EQ(mPlayer->mState & uWpGunEmp::kUserState, 0u);
  run(0);
  EXPECT_EQ(gun->mDetachAtExitCount, 2u);
  EXPECT_EQ(gun->mLastExitMode, 1);
}

TEST(GunAim, YawStaysWithinTheLimitTheShortWayRound) {
  constexpr f32 kPi = 3.14159265f;
  struct Case {
    f32 mYaw, mTurn, mRest, mRange, mWant;
  };
  const Case cases[] = {
      {0.0f, 0.5f, 0.0f, 1.0f, 0.5f},
      {0.8f, 0.5f, 0.0f, 1.0f, 1.0f},          // clamped
      {-0.8f, -0.5f, 0.0f, 1.0f, -1.0f},
      {kPi - 0.1f, 0.2f, kPi, 0.5f, kPi + 0.1f},  // across the half turn
      {-kPi + 0.1f, -0.2f, kPi, 0.5f, kPi - 0.1f},  // -pi + 0.1 - 0.2 is pi - 0.1 round
  };
  for (const Case& c : cases)
    EXPECT_NEAR(plknife::clampGunYaw(c.mYaw, c.mTurn, c.mRest, c.mRange), c.mWant, 1e-5f) << c.mYaw << " " << c.mTurn;
}

}  // namespace cPlActKnifeTest
