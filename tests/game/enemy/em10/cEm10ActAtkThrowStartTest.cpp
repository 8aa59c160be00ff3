// The common humanoid enemy's tracked throw (its start, the lead it aims at,
// where each thrown class lands, the seed's signed scatter, the spinning
// throws' launch) and the torch strikes of the close-attack table.
#include <gtest/gtest.h>

#include <memory>

#include "game/enemy/em10/cEm10ActAtkSpear.h"
#include "game/enemy/em10/cEm10ActAtkThrow.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/em10/Em10AttackTestSupport.h"

namespace em10test {
namespace throwstart {

// Raised for one frame through motion(), this is the release key of a throw and the strike window
// of a torch.
constexpr u32 kKey = cEm10Action::kEventActionKey;

class ThrowTrack : public AttackTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mTarget = mWorld.player(0);
    mEnemy->mpTarget = mTarget;
  }
  template <class W>
  W* hold(std::unique_ptr<W>& w) {
    // The test owns the weapon and the enemy is just pointed at it. Passing the same pointer again
    // destroys the previous weapon, so its successor starts with an empty record of throws.
    w = std::make_unique<W>();
    w->setState(cUnit::kStateActive);
    mEnemy->mpWeapon = w.get();
    return w.get();
  }
  // The target at `pos` after a frame's movement of `step`.
  void moveTarget(const ZeVector3& pos, const ZeVector3& step = {0, 0, 0}) {
    // The target's movement is the difference between its position and mPrevPos, so a step of (10,
    // 0, 0) makes it look as if it had walked 10 along x in the last frame.
    place(mTarget, pos);
    mTarget->mPrevPos = pos - step;
  }
  // Starts a new throw and runs the single frame on which the key is up. Later frames are left to
  // the caller.
  cEm10ActAtkThrowTrack* release() {
    auto* a = start<cEm10ActAtkThrowTrack>(mEnemy);
    motion(mEnemy, 20, false, kKey);
    a->move();
    return a;
  }
  JournalEm10* mEnemy = nullptr;
  uPlayer* mTarget = nullptr;
};

TEST_F(ThrowTrack, StartsOnItsKeyWithTheThrowFlag) {
  // The old flag 0x8 must be gone afterwards: the start replaces it with 0x40 and does not add to
  // it.
  mEnemy->mActFlag = 0x8;
  start<cEm10ActAtkThrowTrack>(mEnemy);
  EXPECT_EQ(mEnemy->mBaseMotions, std::vector<s32>{25});
  EXPECT_EQ(mEnemy->mActFlag, 0x40u);
  mEnemy->mBaseMotions.clear();
  start<cEm10ActAtkThrow>(mEnemy);
  EXPECT_EQ(mEnemy->mBaseMotions, std::vector<s32>{25}) << "the plain throw starts the same";
}

// The dynamite-type charge: toward 12 frames of lead, at most 3500 away,
// then x + ((s mod 11) - 5) x 10, z + (((s >> 3) mod 11) - 5) x 10 with the
// seed signed. Worked by hand: 59 mod 11 = 4, 59 >> 3 = 7 -> (-10, +20);
// -1 mod 11 = -1, -1 >> 3 = -1 -> (-60, -60).
TEST_F(ThrowTrack, ChargeLandsAtTheLeadScatteredByTheSignedSeed) {
  // In the first case twelve frames of 10 move the aim from x 100 to 220, and the scatter of (-10,
  // +20) gives (210, 2020). In the second, 5000 is cut to 3500 before -60 is added, giving 3440.
  // Seed 0 is not free of scatter: (0 - 5) x 10 shifts both axes by -50.
  const struct {
    u32 mSeed;
    ZeVector3 mTarget, mStep, mLanding;
  } cases[] = {
      {59, {100, 0, 2000}, {10, 0, 0}, {210, 0, 2020}},
      {u32(-1), {0, 0, 5000}, {0, 0, 0}, {-60, 0, 3440}},
      {0, {0, 0, 1000}, {0, 0, 0}, {-50, 0, 950}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Caught<uWp6c>> charge;
    hold(charge);
    mEnemy->mUnitSeed = c.mSeed;
    mEnemy->mActRandom = 45;  // the action word plays no part here
    moveTarget(c.mTarget, c.mStep);
    release();
    ASSERT_EQ(charge->mAt.size(), 1u) << c.mSeed;
    EXPECT_NEAR(charge->mAt[0].x, c.mLanding.x, 1e-2f) << c.mSeed;
    EXPECT_NEAR(charge->mAt[0].z, c.mLanding.z, 1e-2f) << c.mSeed;
    // The launch angle is 30 degrees in radians.
    EXPECT_FLOAT_EQ(charge->mAngle, 0.5235988f);
    EXPECT_EQ(charge->mParam.y, 27.0f);
    EXPECT_EQ(charge->mParam.z, 1200.0f) << "the dynamite's";
    EXPECT_EQ(mEnemy->mpWeapon.get(), nullptr);
    EXPECT_EQ(mEnemy->mpLastThrown.get(), charge.get());
  }
  // One voice for each of the three throws.
  EXPECT_EQ(mEnemy->mVoices, (std::vector<s32>{16, 16, 16}));
}

TEST_F(ThrowTrack, BottleLandsShortOfTheDestinationWithoutScatter) {
  const f32 dists[] = {1000, 3000};
  // Both results carry a factor of 0.65: 1000 gives 650, while 3000 gives 1105, which is 1700 x
  // 0.65 and so shows the cap.
  const f32 lands[] = {650, 1105};
  for (u32 i = 0; i < 2; ++i) {
    std::unique_ptr<Caught<uWp54>> bottle;
    hold(bottle);
    // For the charge this seed would shift the landing by (-10, +20). Here x stays at 0, so the
    // seed is ignored. The aim is mDestPos, not the target's position.
    mEnemy->mUnitSeed = 59;
    mEnemy->mDestPos = {0, 0, dists[i]};
    release();
    ASSERT_EQ(bottle->mAt.size(), 1u);
    EXPECT_NEAR(bottle->mAt[0].x, 0, 1e-3f);
    EXPECT_NEAR(bottle->mAt[0].z, lands[i], 1e-2f) << dists[i];
    EXPECT_EQ(bottle->mParam.x, 0.0f);
    EXPECT_EQ(bottle->mParam.y, 27.0f);
    EXPECT_EQ(bottle->mParam.z, 2500.0f);
  }
}

TEST_F(ThrowTrack, SpinningThrowsLeaveInTheEnemysFacing) {
  std::unique_ptr<JournalWeapon> blade;
  hold(blade);
  // Both weapons in this test are of the same class, so the launch is chosen by the enemy's
  // mWepType.
  mEnemy->mWepType = 1;
  moveTarget({0, 0, 900});
  release();
  EXPECT_NEAR(blade->mThrow.mMoveSpd.x, 0, 1e-3f);
  EXPECT_NEAR(blade->mThrow.mMoveSpd.y, 367.74939f, 1e-3f);
  EXPECT_NEAR(blade->mThrow.mMoveSpd.z, 600, 1e-2f) << "900 in 1.5 s";
  // The spin is 7 pi about y alone.
  EXPECT_EQ(blade->mThrow.mRollSpd, ZeVector3(0, 21.99115f, 0));
  EXPECT_FLOAT_EQ(blade->mThrow.mDecay, 0.1f);
  EXPECT_EQ(blade->mThrow.RotAxisNo, 5);
  EXPECT_EQ(mEnemy->mpLastThrown.get(), blade.get());

  std::unique_ptr<JournalWeapon> hatchet;
  hold(hatchet);
  // The target is still 900 away, yet type 7 leaves with 1000 forward and 200 up, where type 1 had
  // 600 forward. The weapon's yaw is -140 degrees in radians.
  mEnemy->mWepType = 7;
  release();
  EXPECT_NEAR(hatchet->mThrow.mMoveSpd.y, 200, 1e-3f);
  EXPECT_NEAR(hatchet->mThrow.mMoveSpd.z, 1000, 1e-2f);
  EXPECT_FLOAT_EQ(hatchet->mThrow.mDecay, 1.0f);
  EXPECT_NEAR(hatchet->getAngle().y, -2.443461f, 1e-4f);
  EXPECT_EQ(mEnemy->mpWeapon.get(), nullptr);
}

TEST_F(ThrowTrack, AimsAtTenFramesOfLeadAndHoldsWithoutKeyOrPlayer) {
  std::unique_ptr<Caught<uWp6c>> charge;
  hold(charge);
  // Ten frames of 10 along z move the aim to (1000, 0, 100). The yaw is atan2(x, z), measured from
  // the z axis. This lead for the facing is separate from the 12 frames used for the landing
  // point.
  moveTarget({1000, 0, 0}, {0, 0, 10});
  auto* a = start<cEm10ActAtkThrowTrack>(mEnemy);
  motion(mEnemy, 5);
  a->move();
  EXPECT_NEAR(mEnemy->mDestDir, std::atan2(1000.0f, 100.0f), 1e-4f) << "toward (1000, 0, 100)";
  EXPECT_NEAR(mEnemy->getAngle().y, 80.0f / 30.0f * 0.017453292f, 1e-4f) << "80 degrees a second";
  EXPECT_TRUE(charge->mAt.empty());
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  // A motion that ends without its key finishes the action and leaves the charge unthrown.
  motion(mEnemy, 40, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);

  // The same action goes on, so its end flag is cleared by hand. The key is up this time, which
  // shows that a missing target stops the throw even on the release frame.
  mEnemy->mbActEnd = 0;
  mEnemy->mpTarget = nullptr;
  motion(mEnemy, 20, false, kKey);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_TRUE(charge->mAt.empty());
}

// ---- Torch strikes.

class TorchStrike : public ThrowTrack {
protected:
  void SetUp() override {
    // The base set-up has to come first, since it makes the enemy that receives the nodes. There
    // are 24 of them because the fire strikes with node 23.
    ThrowTrack::SetUp();
    addAttackNodes(mEnemy, 24);
    mWeapon = arm(mEnemy);
    addAttackNodes(mWeapon, 1);
    mSecond.setState(cUnit::kStateActive);
    addAttackNodes(&mSecond, 1);
    mEnemy->mpSubWeapon = &mSecond;
  }
  JournalWeapon* mWeapon = nullptr;
  JournalWeapon mSecond;
};

TEST_F(TorchStrike, FireCountsOnlyFromItsWindowAndStopsWithoutLife) {
  auto* a = start<cEm10ActAtkTorchFire>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed, (std::vector<JournalEm10::Played>{{0, 1 << 8 | 180, 60.0f}}));
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{5});
  DmgInfo touched;
  touched.mpAttacker = mTarget;
  DmgInfo* const kept = mWeapon->mHit.mpDmgInfo;  // the unit's own record
  // The weapon is lent a record on the stack that already names the target. It must get its own
  // back before this test ends, or it would point at dead memory.
  mWeapon->mHit.mpDmgInfo = &touched;
  motion(mEnemy, 5);
  a->move();
  EXPECT_EQ(a->mbSePlayed, 0) << "sub-state 0 tests nothing";
  EXPECT_EQ(liveParam(mEnemy, 23), 0);
  // This one frame does three things: it moves the action to sub-state 1, switches on node 23 and
  // counts the contact that was ignored at frame 5.
  motion(mEnemy, 10, false, kKey);
  a->move();
  EXPECT_EQ(a->step(), 1);
  EXPECT_EQ(liveParam(mEnemy, 23), 0x10013);
  EXPECT_EQ(a->mbSePlayed, 1);
  mWeapon->mHit.mpDmgInfo = kept;

  // Ended in sub-state 0 it finishes all the same.
  a = start<cEm10ActAtkTorchFire>(mEnemy);
  motion(mEnemy, 40, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);

  mEnemy->mbActEnd = 0;
  a = start<cEm10ActAtkTorchFire>(mEnemy);
  // The life is removed after the start, and the next move() must end the action although its
  // motion still runs.
  mEnemy->mLife = 0;
  motion(mEnemy, 5);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(TorchStrike, RandaStrikesWithBothItemsEveryFrame) {
  auto* a = start<cEm10ActAtkTorchRanda>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed, (std::vector<JournalEm10::Played>{{0, 1 << 8 | 186, 60.0f}}));
  // No key is raised, yet both weapons strike at once, so this attack has no window to wait for.
  motion(mEnemy, 1);
  a->move();
  EXPECT_EQ(liveParam(mWeapon, 0), 0x10015);
  EXPECT_EQ(liveParam(&mSecond, 0), 0x10015);
  DmgInfo touched;
  touched.mpAttacker = mTarget;
  DmgInfo* const kept = mSecond.mHit.mpDmgInfo;  // the unit's own record
  // Only the second weapon's record names the target, so a test of the first weapon alone would
  // miss this contact.
  mSecond.mHit.mpDmgInfo = &touched;
  a->move();
  EXPECT_EQ(a->mbSePlayed, 1) << "the second item's touch counts";
  mSecond.mHit.mpDmgInfo = kept;
}

TEST_F(TorchStrike, DashAndChargeDashStarts) {
  // Starts replace the flags here too: 0x8 becomes 0x1100, and the charge dash below leaves 0x1000
  // with the 0x100 bit gone.
  mEnemy->mActFlag = 0x8;
  start<cEm10ActAtkTorchDash>(mEnemy);
  EXPECT_EQ(mEnemy->mActFlag, 0x1100u);
  EXPECT_EQ(mEnemy->mPlayed.back(), (JournalEm10::Played{0, 1 << 8 | 188, 60.0f}));
  mEnemy->mVoices.clear();
  // The voice list was just cleared, so an empty list proves that this start is silent after
  // action 86. After action 6 the same start gives voice 5.
  mEnemy->mActionPrev = 86;
  start<cEm10ActAtkDashBomb>(mEnemy);
  EXPECT_EQ(mEnemy->mActFlag, 0x1000u);
  EXPECT_TRUE(mEnemy->mVoices.empty()) << "no second shout after a charge dash";
  mEnemy->mActionPrev = 6;
  start<cEm10ActAtkDashBomb>(mEnemy);
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{5});
}

}  // namespace throwstart
}  // namespace em10test
