// The common humanoid enemy's gun attacks: the burst and scatter tables, the
// rifle burst's whole run, its aim heights and its stops (blocked line, last
// life point, hold fire, no player), the machine-gun sweep's timing, turn and
// grid blends against a double-precision reference, the heavy shot, the
// reload's part rule, warning and crouched shots, the demonstration's
// trigger and taking out a weapon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

using Gun = Em10ActionTest;
constexpr u32 kKey = cEm10Action::kEventActionKey;

TEST_F(Gun, BurstAndScatterTables) {
  for (s32 level = -3; level <= 13; ++level) EXPECT_EQ(em10::getBurstLength(level), 10) << level;
  EXPECT_EQ(em10::getScatterRow(0), ZeVector3(-15, -15, 25));
  EXPECT_EQ(em10::getScatterRow(9), ZeVector3(-25, 0, 0));
  EXPECT_EQ(em10::getScatterRow(14), ZeVector3(0, 0, 0)) << "row 14 is the exact target point";
  EXPECT_EQ(em10::getScatterRow(16), em10::getScatterRow(1)) << "the rows repeat every 15 shots";
}

class RifleBurst : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mWeapon = arm(mEnemy);
    mTarget = mWorld.player(0);
    place(mTarget, {0, 0, 1000});
    mEnemy->mpTarget = mTarget;
  }
  // One frame with the motion a real burst would show: the action key
  // while waiting for the shot, frame 7 after it.
  void frame(cEm10ActAtkGunShot* shot) {
    // The step is read before move(), which may change it. Step 2, the pause, gets frame 0 and no
    // event, so the action's own timer has to carry it on; step 3 gets the motion end that
    // finishes the action.
    const u8 s = shot->step();
    motion(mEnemy, s == 1 ? 7.0f : 0.0f, s == 3, s == 0 ? kKey : 0);
    shot->move();
  }
  JournalEm10* mEnemy = nullptr;
  JournalWeapon* mWeapon = nullptr;
  uPlayer* mTarget = nullptr;
};

TEST_F(RifleBurst, PausesFiresTwoHalvesAndStops) {
  mEnemy->mUnitSeed = 3;  // pause limit 2.0 s
  auto* shot = start<cEm10ActAtkGunShot>(mEnemy);
  EXPECT_EQ(shot->step(), 2);
  EXPECT_EQ(shot->mPauseLimit, 2.0f);
  s32 frames = 0;
  // The cap turns a burst that does not end into a failed check instead of a hang.
  while (!mEnemy->mbActEnd && frames < 1000) {
    frame(shot);
    ++frames;
  }
  EXPECT_EQ(mWeapon->mAimedAt.size(), 20u);
  EXPECT_EQ(mEnemy->mVoices, (std::vector<s32>{19, 20}));
  // The start's aim, the pause, nine shots, the second pause at the tenth,
  // nine more.
  std::vector<s32> motions{61, 63}, actions{8, 10};
  // Motion 63 with weapon action 10 is a shot, 61 with 8 a pause. Each half is the shot that
  // follows its pause and nine more from a loop; two halves of ten give the 20 aimed points
  // counted above.
  for (s32 i = 0; i < 9; ++i) motions.push_back(63), actions.push_back(10);
  motions.push_back(61), actions.push_back(8);
  motions.push_back(63), actions.push_back(10);
  for (s32 i = 0; i < 9; ++i) motions.push_back(63), actions.push_back(10);
  EXPECT_EQ(mEnemy->mBaseMotions, motions);
  EXPECT_EQ(mWeapon->mActions, actions);
  EXPECT_EQ(mEnemy->mbFiring, 1);
  // Shots aim 55 above the target, which stands 1000 away.
  EXPECT_EQ(mWeapon->mAimedAt[0], ZeVector3(0, 55, 1000));
  EXPECT_NEAR(mEnemy->mAimRate, 0.9f, 1e-7f);
}

TEST_F(RifleBurst, PauseLimitByTheUnitSeedAndTheBiasedDestination) {
  mEnemy->mActRandom = 3;  // not what the limit reads
  const struct {
    u32 mRandom;
    f32 mLimit;
  } cases[] = {{0, 0.5f}, {1, 1.0f}, {2, 1.5f}, {3, 2.0f}, {6, 1.5f}, {0xfffffffc, 0.5f}};
  // The limit fits half a second times one more than the seed's low two bits: 6 has 2 there and
  // gives 1.5, 0xfffffffc has 0 and gives 0.5. If mActRandom were read, its 3 would give 2.0 in
  // all rows.
  for (const auto& c : cases) {
    mEnemy->mUnitSeed = c.mRandom;
    EXPECT_EQ(start<cEm10ActAtkGunShot>(mEnemy)->mPauseLimit, c.mLimit) << c.mRandom;
  }
  auto* shot = start<cEm10ActAtkGunShot>(mEnemy);
  place(mTarget, {1000, 0, 0});
  motion(mEnemy, 0);
  shot->move();
  EXPECT_NEAR(mEnemy->mDestDir, 1.5707964f + 0.07f, 1e-5f);
}

TEST_F(RifleBurst, AimHeightsByStepCrouchAndDistance) {
  auto* shot = start<cEm10ActAtkGunShot>(mEnemy);
  // The aim is 55 above the target, or 20 in step 2. State bit 0x100 takes off 5, unless 0x200 is
  // set with it, and at distances 550 and 400 it gives -60 whatever the step. Without the bit a
  // near target keeps 55.
  const struct {
    u8 mStep;
    u32 mState;
    f32 mDist;
    f32 mY;
  } cases[] = {{0, 0, 1000, 55},     {1, 0, 1000, 55},     {0, 0x100, 1000, 50}, {2, 0, 1000, 20},
               {2, 0x100, 1000, 15}, {0, 0x300, 1000, 55}, {0, 0x100, 550, -60}, {2, 0x100, 400, -60},
               {0, 0, 400, 55}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mStep) << " state " << c.mState << " at " << c.mDist);
    place(mTarget, {0, 0, c.mDist});
    mTarget->mState = c.mState;
    shot->step() = c.mStep;
    EXPECT_EQ(shot->getAimPoint(mTarget).y, c.mY);
  }
  // The pitch of the rifle is 0.8 of the clamped elevation.
  place(mTarget, {0, 0, 1000});
  mTarget->mState = 0;
  shot->step() = 0;
  motion(mEnemy, 0);
  shot->move();
  // 55 up over 1000 is an elevation of 0.0549, and 0.8 of it is about 0.044.
  EXPECT_NEAR(mEnemy->mAimPitch, std::atan2(55.0, 1000.0) * 0.8, 1e-6);
}

TEST_F(RifleBurst, StopsForABlockedLineTheLastLifePointAndHoldFire) {
  {
    SCOPED_TRACE("blocked line of fire after the pause");
    mEnemy->mActRandom = 3;
    // The clear line is 200 long and the target stands 1000 away. The pause still runs its course
    // first, which is why the loop gets up to 70 frames; the burst then ends with voice 20 and
    // without the opening 19.
    mEnemy->mFireClearDist = 200;
    auto* shot = start<cEm10ActAtkGunShot>(mEnemy);
    for (s32 i = 0; i < 70 && !mEnemy->mbActEnd; ++i) frame(shot);
    EXPECT_EQ(mEnemy->mbActEnd, 1);
    EXPECT_EQ(shot->step(), 3);
    EXPECT_TRUE(mWeapon->mAimedAt.empty());
    EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{20});
  }
  {
    SCOPED_TRACE("a player on the last point of life");
    mEnemy->mFireClearDist = 3000;
    mEnemy->mbActEnd = 0;
    auto* shot = start<cEm10ActAtkGunShot>(mEnemy);
    // Step 0 is set by hand to skip the pause. The life point is looked at on the frame of the
    // shot, so that shot leaves and the action goes to step 3, where further frames add nothing.
    shot->step() = 0;
    mTarget->mLife = 1;
    frame(shot);
    EXPECT_EQ(mWeapon->mAimedAt.size(), 1u) << "the current shot still goes";
    EXPECT_EQ(shot->step(), 3);
    for (s32 i = 0; i < 5; ++i) frame(shot);
    EXPECT_EQ(mWeapon->mAimedAt.size(), 1u);
    mTarget->mLife = 100;
  }
  {
    SCOPED_TRACE("hold fire, not on a guest");
    mEnemy->mbActEnd = 0;
    // The flag sits in the sEnemy manager, not in this enemy, so the block has to clear it before
    // it leaves. With it set, the first move() goes from the pause to step 3; after openCoop(1)
    // the same flag leaves the action in step 2.
    sEnemy::get()->mbHoldFire = 1;
    auto* shot = start<cEm10ActAtkGunShot>(mEnemy);
    shot->move();
    EXPECT_EQ(mEnemy->mbActEnd, 1);
    EXPECT_EQ(shot->step(), 3);
    mWorld.openCoop(1);
    mEnemy->mbActEnd = 0;
    auto* guest = start<cEm10ActAtkGunShot>(mEnemy);
    guest->move();
    EXPECT_EQ(mEnemy->mbActEnd, 0);
    EXPECT_EQ(guest->step(), 2);
    sEnemy::get()->mbHoldFire = 0;
  }
}

TEST_F(RifleBurst, EveryGunActionEndsAtOnceWithoutAPlayerTarget) {
  mEnemy->mpTarget = mWorld.makeEnemy({0, 0, 500});
  // The target is set but is no player, so more than a null pointer is covered. Frame 500 with the
  // key lies past the marks used elsewhere, such as 147 and 201, so that waiting for a frame can't
  // be what holds the shots back.
  auto run = [&](cEm10Action* a) {
    mEnemy->mbActEnd = 0;
    a->step() = 0;
    motion(mEnemy, 500, false, kKey);
    a->move();
    EXPECT_EQ(mEnemy->mbActEnd, 1) << a->getDTI()->getName();
  };
  run(start<cEm10ActAtkGunShot>(mEnemy));
  run(start<cEm10ActAtkGunShotGG>(mEnemy));
  run(start<cEm10ActAtkGunShotRR>(mEnemy));
  run(start<cEm10ActAtkGunAim>(mEnemy));
  run(start<cEm10ActAtkGunReload>(mEnemy));
  run(start<cEm10ActAtkSitGunShot>(mEnemy));
  run(start<cEm10ActAtkBowReload>(mEnemy));
  EXPECT_TRUE(mWeapon->mShots.empty());
  EXPECT_TRUE(mWeapon->mAimedAt.empty());
}

TEST_F(RifleBurst, SweepSpinsUpFiresEveryNineFramesAndBlendsTheGrid) {
  mEnemy->mpTarget = mTarget;
  place(mTarget, {300, 0, 1000});
  auto* sweep = start<cEm10ActAtkGunShotGG>(mEnemy);
  using P = JournalEm10::Played;
  const std::vector<P> opening{{0, 0x237, 30}, {1, 0x243, 30}, {2, 0x23d, 30},
                               {3, 0x235, 30}, {4, 0x241, 30}, {5, 0x23b, 30}};
  EXPECT_EQ(mEnemy->mPlayed, opening) << "list 2: 55, 67, 61, 53, 65, 59 with blend 30";
  EXPECT_EQ(mWeapon->mActions, std::vector<s32>{10});
  EXPECT_EQ(mEnemy->mActFlag & 0x40u, 0x40u);
  mEnemy->mPlayed.clear();
  // Spin-up: the frames until the timer (in single precision) passes 1.5 s.
  s32 spin = 0;
  // Sums kFrame in single precision as the action's timer does. 1.5 s falls close to a whole
  // number of frames, where rounding decides which frame passes the limit, so a count worked out
  // by division could be one off.
  for (f32 t = 0; !(t > 1.5f); t += kFrame) ++spin;
  for (s32 i = 0; i < spin - 1; ++i) {
    motion(mEnemy, 0);
    sweep->move();
  }
  EXPECT_EQ(sweep->step(), 0);
  EXPECT_EQ(mEnemy->mbFiring, 1);
  motion(mEnemy, 0);
  sweep->move();
  ASSERT_EQ(sweep->step(), 1);
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{19});
  const std::vector<P> grid{{0, 0x238, 0}, {1, 0x244, 0}, {2, 0x23e, 0}, {3, 0x236, 0}, {4, 0x242, 0}, {5, 0x23c, 0}};
  EXPECT_EQ(mEnemy->mPlayed, grid) << "list 2: 56, 68, 62, 54, 66, 60 on layers 0-5";
  mEnemy->mPlayed.clear();
  EXPECT_EQ(mWeapon->mTriggerShots, spin);
  // The reference of the blends, in double, from the values of the frame
  // that ended the spin-up.
  const ZeVector3 e = mEnemy->mPos;
  // The pitch target is the elevation clamped to 1 and scaled by 1.2, the yaw target the wrapped
  // difference clamped to 1. The aim is raised by 60 unless the point lies more than 1 below the
  // enemy. Wrapping must come before the clamp: 350 degrees would otherwise give 1 instead of
  // -0.17.
  auto ratioTargets = [&](const ZeVector3& p, f64 yawOffset, f64* pitch, f64* yaw) {
    f64 gy = p.y + (p.y + 1 >= e.y ? 60.0 : 0.0);
    const f64 dx = f64(p.x) - e.x, dz = f64(p.z) - e.z;
    *pitch = std::clamp(std::atan2(gy - e.y, std::sqrt(dx * dx + dz * dz)), -1.0, 1.0) * 1.2;
    f64 d = std::atan2(dx, dz) - yawOffset;
    while (d >= M_PI) d -= 2 * M_PI;
    while (d < -M_PI) d += 2 * M_PI;
    *yaw = std::clamp(d, -1.0, 1.0);
  };
  const f32 barrelYaw = cSub::yawTo(ZeVector3(0, 0, 0), ZeVector3(-1000, 0, 0));
  // Starts from the action's own values, because the frame that ended the spin-up has already
  // blended once. In that frame row 0 lowers the aim to -15, which gets no lift; with the enemy at
  // height 0 the pitch target is about -0.017, and the blend 0.035 x -0.017 - 0.241 = -0.242.
  f64 pitchBlend = sweep->mPitchBlend, yawBlend = sweep->mYawBlend;
  {
    f64 pt, yt;
    ratioTargets(mTarget->mPos + em10::getScatterRow(0), f64(mEnemy->getAngle().y) - barrelYaw, &pt, &yt);
    EXPECT_NEAR(pitchBlend, 0.035 * pt + 0.965 * -0.25, 1e-6) << "the spin-up's end sets -0.25, then blends";
  }
  // Firing: the grid restarts at frame 0 after each shot and runs a frame
  // a frame; a shot at frame 9; 3.5 s later the voice and step 2.
  f32 gridFrame = 0;
  s32 frames = 0;
  f64 maxError = 0;
  // 1.3962634 is 80 degrees, the most the enemy may turn in a second; the factor 1.0001 below
  // leaves room for rounding.
  const f32 turnLimit = 1.3962634f * kFrame;
  while (sweep->step() == 1 && frames < 200) {
    gridFrame += 1;
    motion(mEnemy, gridFrame);
    // Shots, count and yaw are read first because move() changes them. The count picks the scatter
    // row this frame aims with, while the angle for the blends is read after move(), as the turn
    // comes before the blend.
    const size_t shots = mWeapon->mShots.size();
    const u32 count = u32(sweep->mShotCount);
    const f32 yawBefore = mEnemy->getAngle().y;
    sweep->move();
    ++frames;
    EXPECT_LE(std::fabs(cSub::wrapAngle(mEnemy->getAngle().y - yawBefore)), turnLimit * 1.0001f);
    if (mWeapon->mShots.size() != shots) gridFrame = 0;
    if (sweep->step() != 1) break;
    f64 pt, yt;
    ratioTargets(mTarget->mPos + em10::getScatterRow(count), f64(mEnemy->getAngle().y) - barrelYaw, &pt, &yt);
    pitchBlend = 0.035 * pt + 0.965 * pitchBlend;
    // The pitch blend snaps to 0 within 0.001 and the next frame builds on that 0, so the
    // reference must do the same or drift away. The yaw has no such step.
    if (std::fabs(pitchBlend) <= 0.001) pitchBlend = 0;
    yawBlend = 0.1 * yt + 0.9 * yawBlend;
    const f64 k = 0.5 * pitchBlend + 0.5;
    // The pitch splits the weight between layers 0-2 and 3-5, the yaw splits it within each three.
    // A pitch blend of -0.25 makes k 0.375, and a yaw blend of -0.4 gives weights 0.6, 0 and 0.4:
    // layers 0-2 get 0.375, 0 and 0.25, layers 3-5 get 0.225, 0 and 0.15, which sum to 1.
    const f64 w[3] = {1 - std::fabs(yawBlend), yawBlend > 0 ? yawBlend : 0, yawBlend > 0 ? 0 : -yawBlend};
    for (s32 i = 0; i < 3; ++i) {
      maxError = std::max(maxError, std::fabs(mEnemy->mMotion[i].mBlend - (1 - k) * w[i]));
      maxError = std::max(maxError, std::fabs(mEnemy->mMotion[i + 3].mBlend - k * w[i]));
    }
  }
  EXPECT_LT(maxError, 1e-4);
  // Six layers for each of 11 shots; the first grid is not in the count, since mPlayed was cleared
  // after it. With a shot each 9 frames the eleventh falls on frame 99, and the sweep is over
  // before the twelfth on 108.
  ASSERT_EQ(mEnemy->mPlayed.size(), 6u * 11u) << "the grid restarts with each shot";
  EXPECT_EQ(mEnemy->mPlayed[6].mNo, 0x238u);
  EXPECT_EQ(mEnemy->mPlayed[6].mBlend, 2.0f);
  EXPECT_EQ(mWeapon->mShots.size(), 11u) << "one shot per 9 frames in 3.5 s";
  EXPECT_EQ(mWeapon->mShots[0].mDir, ZeVector3(-3000, 0, 0));
  EXPECT_NEAR(f32(frames) * kFrame, 3.5f, kFrame * 1.01f);
  EXPECT_EQ(mEnemy->mVoices, (std::vector<s32>{19, 20}));
  sweep->end();
  EXPECT_EQ(mWeapon->mTriggerOffs, 1);
  EXPECT_EQ(mEnemy->mbAiming, 0);
}

TEST_F(RifleBurst, HeavyShotFiresPastFrame147AndCountsAtMotionEnd) {
  auto* rr = start<cEm10ActAtkGunShotRR>(mEnemy);
  // Exactly 147 does not fire and 147.5 does, so the bound is strict. The shot itself sets
  // mbReloadPending, while mShotCount is checked after the motion end.
  motion(mEnemy, 147);
  rr->move();
  EXPECT_TRUE(mWeapon->mShots.empty());
  EXPECT_EQ(mEnemy->mbFiring, 1);
  motion(mEnemy, 147.5f);
  rr->move();
  ASSERT_EQ(mWeapon->mShots.size(), 1u);
  EXPECT_EQ(mEnemy->mbReloadPending, 1);
  EXPECT_EQ(mEnemy->mBaseMotions, (std::vector<s32>{61, 63})) << "the start's aim, then the shot";
  motion(mEnemy, 150, false, kKey);
  rr->move();
  EXPECT_EQ(rr->step(), 2);
  motion(mEnemy, 190, true);
  rr->move();
  EXPECT_EQ(rr->mShotCount, 1);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(RifleBurst, AnInterruptedReloadOfThe68LeavesItsPartHidden) {
  ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(0x168));
  ASSERT_NE(dti, nullptr);
  auto* gun = static_cast<uWeapon*>(dti->newInstance());
  mWeapons.emplace_back(gun);
  gun->setState(cUnit::kStateActive);
  // The runs differ in the frame reached before end(). 201 completes the reload, which clears the
  // pending flag and leaves part 2 shown; 150 does not, so the flag stays and the part, though
  // shown before the start, ends up hidden.
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete);
    mEnemy->mpWeapon = gun;
    gun->setPartDisp(true, 2);
    mEnemy->mbReloadPending = 1;
    auto* reload = start<cEm10ActAtkGunReload>(mEnemy);
    motion(mEnemy, complete ? 201.0f : 150.0f);
    reload->move();
    EXPECT_EQ(mEnemy->mbReloadPending, complete ? 0 : 1);
    reload->end();
    EXPECT_EQ(gun->getPartDisp(2), complete);
  }
  // The plain reload ends at motion end and clears the pending reload.
  mEnemy->mpWeapon = mWeapon;
  mEnemy->mbReloadPending = 1;
  mEnemy->mbActEnd = 0;
  auto* reload = start<cEm10ActAtkGunReload>(mEnemy);
  motion(mEnemy, 201, true);
  reload->move();
  EXPECT_EQ(mEnemy->mbReloadPending, 0);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  reload->end();
  EXPECT_EQ(mWeapon->mActions.back(), 5);
}

TEST_F(RifleBurst, WarningShotsEverySixFramesOfTheFiringMotion) {
  // The counts fit one shot for each six frames begun: 30 / 6 = 5, and 40 / 6 = 6.7 makes 7.
  const struct {
    f32 mLength;
    size_t mShots;
  } cases[] = {{30, 5}, {40, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mLength);
    mWeapon->mShots.clear();
    mWeapon->mActions.clear();
    mEnemy->mbActEnd = 0;
    auto* warn = start<cEm10ActAtkGunWarnShotL>(mEnemy);
    motion(mEnemy, 20, true);
    warn->move();  // the lead-in ends
    ASSERT_EQ(warn->step(), 1);
    for (f32 f = 0; f <= c.mLength; f += 1) {
      motion(mEnemy, f, f == c.mLength);
      warn->move();
    }
    EXPECT_EQ(mWeapon->mShots.size(), c.mShots);
    EXPECT_EQ(mWeapon->mActions, (std::vector<s32>{6, 8, 9})) << "the start's ready begin first";
    EXPECT_EQ(warn->step(), 2);
    EXPECT_EQ(mEnemy->mPlayed.back().mNo, 0x935u) << "closing motion 53 on list 9";
    EXPECT_EQ(mEnemy->mPlayed[mEnemy->mPlayed.size() - 2].mNo, 0x934u) << "firing motion 52";
  }
}

TEST_F(RifleBurst, CrouchedShotEndsOnItsFifteenthShot) {
  auto* sit = start<cEm10ActAtkSitGunShot>(mEnemy);
  s32 frames = 0;
  while (!mEnemy->mbActEnd && frames++ < 200) {
    motion(mEnemy, sit->step() == 1 ? 5.0f : 0.0f, false, sit->step() == 0 ? kKey : 0);
    sit->move();
  }
  EXPECT_EQ(mWeapon->mShots.size(), 15u);
  EXPECT_EQ(sit->mShotCount, 15);
  // With one request from the start, 14 are left for the shots that follow, so the fifteenth shot
  // asks for no further one.
  EXPECT_EQ(mWeapon->mActions.size(), 15u) << "the start fires the first";
}

TEST_F(RifleBurst, DemonstrationReleasesAHeldTriggerInItsEnd) {
  auto* demo = start<cEm10ActDemoGatling>(mEnemy);
  EXPECT_EQ(mWeapon->mActions, std::vector<s32>{10}) << "fire, trigger on";
  EXPECT_EQ(mWeapon->mTriggerShots, 1);
  for (f32 f = 1; f <= 113; f += 1) {
    motion(mEnemy, f);
    demo->move();
  }
  EXPECT_EQ(mWeapon->mShots.size(), 3u);  // frames 101, 107, 113
  EXPECT_EQ(mWeapon->mShots[0].mDir, ZeVector3(-100, 0, 0));
  demo->end();  // interrupted: the trigger is let go
  EXPECT_EQ(mWeapon->mTriggerOffs, 1);
  auto* full = start<cEm10ActDemoGatling>(mEnemy);
  // This run lets the trigger go during its own frames, so end() finds nothing held and the count
  // stays at 2: one from the interrupted run and one from this.
  motion(mEnemy, 181);
  full->move();
  motion(mEnemy, 200, true);
  full->move();
  EXPECT_EQ(mWeapon->mTriggerOffs, 2);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  full->end();
  EXPECT_EQ(mWeapon->mTriggerOffs, 2) << "released once";
}

TEST_F(RifleBurst, TakingOutAWeaponWithNoneLeftKeepsTheCountAtZero) {
  mEnemy->mpWeapon.clear();
  mEnemy->mWepId = 0x155;
  for (s32 count : {0, 2}) {
    SCOPED_TRACE(count);
    mEnemy->mWepNum = count;
    // From 0, one less would be -1 and must be held at 0; from 2 it falls to 1. The weapon record
    // is set in both cases.
    auto* take = start<cEm10ActTakeWeapon>(mEnemy);
    motion(mEnemy, 10, false, kKey);
    take->move();
    EXPECT_EQ(take->step(), 1);
    EXPECT_EQ(mEnemy->mWepNum, std::max(count - 1, 0));
    EXPECT_NE(mEnemy->mpWeaponRecord, nullptr);
  }
}

// While the target is linked to a unit (state bit 0x400) and the enemy
// stands within a right angle of that unit's back, the burst aims at the
// unit's stored aim point, at the target's heights.
TEST_F(RifleBurst, LinkedTargetGivesTheLinkedUnitsAimPoint) {
  auto* shot = start<cEm10ActAtkGunShot>(mEnemy);
  shot->step() = 0;
  uEnemy* linked = mWorld.makeEnemy({0, 0, 900});
  // The height 77 is there to be ignored: y stays 55 above the target's own 0. A right angle is
  // 1.571, so yaw 1.2 passes and 1.7 does not. The last row keeps the pointer and clears the state
  // bit, which alone turns the link off.
  linked->mTargetPos = {300, 77, 600};
  mTarget->mpLinkedUnit = linked;
  const struct {
    u32 mState;
    f32 mYaw;  // the linked unit's facing: 0 turns its back to the enemy
    bool mbLinked;
  } cases[] = {{0x400, 0.0f, true},
               {0x400, 1.2f, true},
               {0x400, 1.7f, false},
               {0x400, 3.1415927f, false},
               {0, 0.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mState << " yaw " << c.mYaw);
    mTarget->mState = c.mState;
    linked->setAngle({0, c.mYaw, 0});
    const ZeVector3 p = shot->getAimPoint(mTarget);
    EXPECT_EQ(p.x, c.mbLinked ? 300.0f : 0.0f);
    EXPECT_EQ(p.z, c.mbLinked ? 600.0f : 1000.0f);
    EXPECT_EQ(p.y, 55.0f);
  }
  mTarget->mpLinkedUnit = nullptr;
}

// Small gun-side steps: the sweep's end gives the neck its full blend, the
// ignite starts the held bottle's or charge's fuse on the action key, the
// bow reloads at the end of its motion.
TEST_F(RifleBurst, SweepEndNeckBlendIgniteAndBowReload) {
  cNeck neck;
  neck.mWeight = 0.25f;
  cNeck* own = mEnemy->mpNeck;
  // The neck lives on the stack, so the enemy's own pointer must be put back before the test
  // returns. Its weight of 0.25 makes the rise to 1 visible.
  mEnemy->mpNeck = &neck;
  start<cEm10ActAtkGunShotGG>(mEnemy)->end();
  EXPECT_EQ(neck.mWeight, 1.0f);
  mEnemy->mpNeck = own;

  for (const u32 id : {0x16cu, 0x154u}) {
    SCOPED_TRACE(id);
    uItem* item = sItem::get()->createById(7, id, 0, 1);
    ASSERT_NE(item, nullptr);
    mEnemy->mpWeapon = item;
    auto* ignite = start<cEm10ActIgniteWeapon>(mEnemy);
    // Both classes have their own flag, so the item is cast before the read. Whatever is not a
    // uWp6c is taken for a uWp54; another id in the list would need its own branch here.
    auto started = [&] {
      if (auto* bottle = item->castTo<uWp6c>()) return bottle->mbStartRequest;
      return item->castTo<uWp54>()->mbStartRequest;
    };
    motion(mEnemy, 3);
    ignite->move();
    EXPECT_EQ(started(), 0);
    motion(mEnemy, 4, false, kKey);
    ignite->move();
    EXPECT_EQ(started(), 1);
    EXPECT_EQ(ignite->step(), 1);
  }
  mEnemy->mpWeapon = mWeapon;

  auto* reload = start<cEm10ActAtkBowReload>(mEnemy);
  motion(mEnemy, 10);
  reload->move();
  EXPECT_EQ(mWeapon->mReloads, 0);
  motion(mEnemy, 20, true);
  reload->move();
  EXPECT_EQ(mWeapon->mReloads, 1);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

}  // namespace
}  // namespace em10test
