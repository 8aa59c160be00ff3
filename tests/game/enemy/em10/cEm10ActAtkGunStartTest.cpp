// The common humanoid enemy's ranged starts: the throw's reach and scatter
// against worked numbers, the grenade throw's run, the start table of the gun
// family (motion, weapon request, voice and flags per action), the bowgun's
// opening choice, the bow's aim helpers and its real bow's nock, loose and
// reset, and the seated three-layer sets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {

// A grenade that also records whether it was armed when it left.
class JournalGrenade : public Caught<uWp6d> {
  ZE_DTI_DECLARE(JournalGrenade)
public:
  // The flag is copied at the moment of the throw. Read after the action's move(), mbStartRequest
  // could not tell a grenade armed before it left from one armed just after.
  void useAtPoint(const ZeVector3& target, const ZeVector3& param, f32 angle) override {
    Caught<uWp6d>::useAtPoint(target, param, angle);
    mbArmedAtThrow = mbStartRequest;
  }
  u8 mbArmedAtThrow = 0;
};

namespace {

using RangedStart = Em10ActionTest;
constexpr u32 kThrowKey = cEm10Action::kEventActionKey;

// The rows fit one rule: clamp the distance, then take 0.65 of it unless the reach is full.
// Standing, 200 rises to 450 and gives 292.5; kneeling, 200 stays and gives 130, and 3000 falls to
// 1700 and gives 1105.
TEST(ThrowReach, ClampsShortensAndScattersBySignedSeed) {
  const struct {
    f32 mDist;
    bool mKneel, mFull;
    f32 mReach;
  } cases[] = {
      {200, false, false, 292.5f},  // the floor of 450, shortened
      {4000, false, false, 2015},   // the ceiling of 3100, shortened
      {300, false, true, 450},      // full reach keeps the floor
      {200, true, false, 130},      // kneeling: no floor
      {3000, true, false, 1105},    // kneeling ceiling 1700
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(em10::getThrowReach(c.mDist, c.mKneel, c.mFull), c.mReach) << c.mDist << " " << c.mKneel;
  // Seed 27: 27 mod 11 = 5 -> 0; 27 >> 3 = 3 -> -20. Seed -10: -10 mod 11 =
  // -10 -> -150; -10 >> 3 = -2 -> -70.
  const ZeVector3 from{100, 0, 100}, aim{100, 0, 1100};
  // The aim lies straight along +z, so the seed's first offset shows in x and the second adds to
  // the reach in z. Both seeds fit ten times the number less five: 5 gives 0 and 3 gives -20.
  const ZeVector3 p27 = em10::getThrowLanding(from, aim, 292.5f, 27);
  EXPECT_FLOAT_EQ(p27.x, 100);
  EXPECT_FLOAT_EQ(p27.z, 100 + 292.5f - 20);
  // 0xFFFFFFF6 is -10 as a signed word. Taken as unsigned it would leave 5 modulo 11, the same as
  // seed 27, and x would get no scatter; this case pins the signed reading.
  const ZeVector3 pNeg = em10::getThrowLanding(from, aim, 292.5f, 0xFFFFFFF6u);
  EXPECT_FLOAT_EQ(pNeg.x, 100 - 150);
  EXPECT_FLOAT_EQ(pNeg.z, 100 + 292.5f - 70);
  // A target on the enemy's own spot: only the scatter.
  EXPECT_EQ(em10::getThrowLanding(from, from, 450, 27), ZeVector3(100, 0, 80));
}

// A target 800 away is returned as it is, while one at 200 is pushed out along the same line to
// 500. The lift fits 0.0005 per unit of distance: 400 adds 0.2 to the pitch of 0.1, and 5000 would
// add 2.5 but is held at 0.5.
TEST(BowAim, NearTargetsAimFiveHundredAwayAndThePitchLifts) {
  EXPECT_EQ(em10::getBowAimPoint({0, 0, 0}, {0, 0, 800}), ZeVector3(0, 0, 800));
  const ZeVector3 near = em10::getBowAimPoint({0, 0, 0}, {0, 0, 200});
  EXPECT_FLOAT_EQ(near.z, 500);
  EXPECT_FLOAT_EQ(em10::getBowPitch(0.1f, 400), 0.3f);
  EXPECT_FLOAT_EQ(em10::getBowPitch(0, 5000), 0.5f) << "the lift stops at 0.5";
  EXPECT_EQ(em10::getVolleyLength(4), 2u);
  EXPECT_EQ(em10::getVolleyLength(5), 3u);
  EXPECT_EQ(em10::getVolleyLength(9), 3u);
}

// Puts the player 200 ahead, under the standing throw's floor of 450, so that a standing and a
// kneeling throw land at different distances from the same set-up. The fixture owns the grenade
// and lends the enemy its raw pointer.
class Grenade : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    arm(mEnemy);
    mTarget = mWorld.player(0);
    place(mTarget, {0, 0, 200});
    mEnemy->mpTarget = mTarget;
    mEnemy->setIntelTargetPos(mTarget->mPos);  // where the intel's throw request leaves it
    mGrenade = std::make_unique<JournalGrenade>();
    mGrenade->setState(cUnit::kStateActive);
  }
  // Runs the throw with the grenade already in the hand.
  void throwOnce(cEm10Action* action) {
    // The grenade is put in the hand after the start. Frame 10 carries no key and takes the action
    // to step 1; the key frame then makes the throw.
    mEnemy->mpSubWeapon = mGrenade.get();
    motion(mEnemy, 10);
    action->move();
    // A failed ASSERT in a helper returns from the helper alone, so the calling test must check
    // the size of mAt itself before it indexes it.
    ASSERT_EQ(action->step(), 1);
    motion(mEnemy, 20, false, kThrowKey);
    action->move();
  }
  JournalEm10* mEnemy = nullptr;
  uPlayer* mTarget = nullptr;
  std::unique_ptr<JournalGrenade> mGrenade;
};

TEST_F(Grenade, StandingThrowLandsShortWithScatterAndForgetsTheItem) {
  mEnemy->mUnitSeed = 27;
  mEnemy->mWepNum = 2;
  auto* bomb = start<cEm10ActAtkGunBomb>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed.back().mNo, 0x923u) << "(9, 35) for a common gun";
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{16});
  throwOnce(bomb);
  ASSERT_EQ(mGrenade->mAt.size(), 1u);
  EXPECT_NEAR(mGrenade->mAt[0].x, 0, 1e-3f);
  EXPECT_NEAR(mGrenade->mAt[0].z, 292.5f - 20, 1e-3f);
  EXPECT_FLOAT_EQ(mGrenade->mAngle, 0.5235988f);
  EXPECT_EQ(mGrenade->mParam.x, 0.0f);
  EXPECT_EQ(mGrenade->mParam.y, 27.0f);
  EXPECT_EQ(mGrenade->mParam.z, 2500.0f);
  EXPECT_EQ(mGrenade->mbArmedAtThrow, 1) << "armed before it leaves";
  EXPECT_EQ(mEnemy->mWepNum, 1);
  EXPECT_EQ(mEnemy->mpSubWeapon.get(), nullptr);
  EXPECT_EQ(mEnemy->mpLastThrown.get(), mGrenade.get());
  EXPECT_EQ(mEnemy->mVoices, (std::vector<s32>{16, 5}));
  EXPECT_EQ(bomb->step(), 2);
  motion(mEnemy, 30, true);
  bomb->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

TEST_F(Grenade, KneelingThrowHasNoFloorKeepsNoLastThrownAndCountStaysAtZero) {
  mEnemy->mUnitSeed = 27;  // scatter (0, -20)
  mEnemy->mWepNum = 0;
  auto* sit = start<cEm10ActAtkGunBombSit>(mEnemy);
  EXPECT_EQ(mEnemy->mActFlag & 0x240u, 0x240u);
  throwOnce(sit);
  ASSERT_EQ(mGrenade->mAt.size(), 1u);
  EXPECT_NEAR(mGrenade->mAt[0].z, 130 - 20, 1e-3f);
  EXPECT_EQ(mEnemy->mWepNum, 0);
  EXPECT_EQ(mEnemy->mpLastThrown.get(), nullptr);
}

TEST_F(Grenade, FullReachKindPlaysItsMotionAndWithoutTheWindowEndsAtMotionEnd) {
  mEnemy->mWepType = em10::kWepTypeFullReach;
  auto* bomb = start<cEm10ActAtkGunBomb>(mEnemy);
  EXPECT_EQ(mEnemy->mPlayed.back().mNo, 0x248u) << "(2, 72)";
  // The grenade is in the hand, so an empty mAt at the end means that no key came, not that there
  // was nothing to throw.
  mEnemy->mpSubWeapon = mGrenade.get();
  motion(mEnemy, 10);
  bomb->move();
  motion(mEnemy, 40, true);  // no window: the throw never comes
  bomb->move();
  EXPECT_TRUE(mGrenade->mAt.empty());
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  // No player target: done at once.
  mEnemy->mbActEnd = 0;
  mEnemy->mpTarget = nullptr;
  bomb->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

// One row per start: the layer motion it plays (0: none), its blend, the
// weapon actions, the voices and the flag bits.
TEST_F(RangedStart, GunFamilyStartsAsOneTable) {
  struct Row {
    const char* mName;
    std::function<cEm10Action*(Em10ActionTest*, uEnemy*)> mStart;
    // List number in the high byte, motion number in the low one: 0x930 is (9, 48). With 0 the
    // loop skips both the motion and the blend check.
    u32 mMotion;
    f32 mBlend;
    std::vector<s32> mActions;
    std::vector<s32> mVoices;
    u32 mFlags;
  };
// Expands to the first two fields of a row: the class name as text and a lambda that starts the
// class. The class is a template argument of start<>, so it can't be stored in the table as a
// value.
#define GW_ROW(C) #C, [](Em10ActionTest* t, uEnemy* e) -> cEm10Action* { return t->start<C>(e); }
  const Row rows[] = {
      {GW_ROW(cEm10ActAtkBowReload), 0x7f6, 30, {}, {}, 0x40},
      {GW_ROW(cEm10ActAtkGunWarnShot), 0x930, 60, {6}, {5}, 0x240},
      {GW_ROW(cEm10ActAtkGunWarnShotL), 0x933, 60, {6}, {5}, 0x40},
      {GW_ROW(cEm10ActAtkGunWarnShotR), 0x936, 60, {6}, {5}, 0x40},
      {GW_ROW(cEm10ActAtkGunPeep), 0x939, 5, {8}, {}, 0x200},
      {GW_ROW(cEm10ActAtkGunPeepL), 0x93c, 5, {8}, {}, 0},
      {GW_ROW(cEm10ActAtkGunPeepR), 0x93f, 5, {8}, {}, 0},
      {GW_ROW(cEm10ActAtkSitGunReload), 0x928, 60, {11}, {5}, 0x40},
      {GW_ROW(cEm10ActAtkGunBombPeepL), 0x951, 0, {}, {16}, 0x40},
      {GW_ROW(cEm10ActAtkGunBombPeepR), 0x952, 60, {5}, {16}, 0x40},
      {GW_ROW(cEm10ActAtkGunBlow), 0x922, 60, {5}, {5}, 0x40},
      {GW_ROW(cEm10ActAtkGunShotRR), 0, 0, {8}, {19}, 0x40},
      {GW_ROW(cEm10ActAtkGunShot), 0, 0, {8}, {}, 0x40},
      {GW_ROW(cEm10ActAtkSitGunAim), 0x91c, 60, {8}, {}, 0x40},
      {GW_ROW(cEm10ActAtkSitGunShot), 0x91d, 60, {10}, {5}, 0x40},
  };
#undef GW_ROW
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mName);
    JournalEm10* e = makeEnemy();
    JournalWeapon* w = arm(e);
    // A bit that no row expects: the whole-word comparison below then fails for a start that just
    // ORs its own bits in.
    e->mActFlag = 0x80000000u;  // cleared by every start
    row.mStart(this, e);
    if (row.mMotion) {
      ASSERT_FALSE(e->mPlayed.empty());
      EXPECT_EQ(e->mPlayed[0].mNo, row.mMotion);
      EXPECT_EQ(e->mPlayed[0].mBlend, row.mBlend);
    }
    EXPECT_EQ(w->mActions, row.mActions);
    EXPECT_EQ(e->mVoices, row.mVoices);
    EXPECT_EQ(e->mActFlag, row.mFlags);
  }
}

TEST_F(RangedStart, ShootingStartsMarkFiringAndTheSitShotSeedsItsPitch) {
  JournalEm10* e = makeEnemy();
  arm(e);
  e->mDestDir = 1.0f;
  // The seated start comes first, since the heavy shot's start sets mbFiring and would hide that
  // the seated one leaves it at 0.
  auto* sit = start<cEm10ActAtkSitGunShot>(e);
  EXPECT_FLOAT_EQ(sit->mSmoothPitch, -0.25f);
  EXPECT_FLOAT_EQ(e->mDestDir, 1.05f);
  EXPECT_EQ(e->mbFiring, 0);
  start<cEm10ActAtkGunShotRR>(e);
  EXPECT_EQ(e->mbFiring, 1);
}

// Measured from +z, (1000, -300) lies at 90 + 16.7 = 106.7 degrees and still counts as ahead: base
// motion 61 and step 1 at once. Straight behind gives motion 5 and step 0. Weapon type 11 moves
// the destination yaw from 0.5 to 0.57.
TEST_F(RangedStart, AimStartsByTheDestinationWithin110Degrees) {
  const struct {
    ZeVector3 mDest;
    s32 mWepType;
    s32 mKey;
    u8 mStep;
    f32 mBias;
  } cases[] = {
      {{0, 0, 1000}, 0, 61, 1, 0},        // ahead
      {{1000, 0, -300}, 0, 61, 1, 0},     // 106.7 degrees off
      {{0, 0, -1000}, 0, 5, 0, 0},        // behind
      {{0, 0, 1000}, 11, 61, 1, 0.07f},   // the machine gun's bias
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mDest.z);
    JournalEm10* e = makeEnemy();
    JournalWeapon* w = arm(e);
    e->mDestPos = c.mDest;
    e->mWepType = c.mWepType;
    e->mDestDir = 0.5f;
    auto* aim = start<cEm10ActAtkGunAim>(e);
    EXPECT_EQ(e->mBaseMotions, std::vector<s32>{c.mKey});
    EXPECT_EQ(aim->step(), c.mStep);
    EXPECT_FLOAT_EQ(e->mDestDir, 0.5f + c.mBias);
    EXPECT_EQ(w->mActions, std::vector<s32>{8});
    EXPECT_EQ(e->mActFlag, 0x40u);
  }
  JournalEm10* e = makeEnemy();
  e->mDestPos = {0, 0, 1000};
  auto* mg = start<cEm10ActAtkGunAimStartMG>(e);
  EXPECT_EQ(mg->step(), 1);
  ASSERT_EQ(e->mPlayed.size(), 1u);
  EXPECT_EQ(e->mPlayed[0], (JournalEm10::Played{0, 0x947, 10})) << "(9, 71) with blend 10";
}

TEST_F(RangedStart, BowgunOpensByFacingAndSideAndNeedsAPlayer) {
  JournalEm10* e = makeEnemy();
  arm(e);
  // This start runs before mpTarget is set and leaves mbActEnd at 1, so the loop below has to
  // clear the flag before its own starts.
  start<cEm10ActAtkBowgun>(e);
  EXPECT_EQ(e->mbActEnd, 1) << "no player target";
  uPlayer* target = mWorld.player(0);
  e->mpTarget = target;
  place(target, {0, 0, 1000});
  // The choice hangs on the destination yaw and one think bit. At 0.3 entry motion 91 is taken; at
  // 2.0 it is taken with kThinkInert set, and without that bit a layer motion is played instead.
  const struct {
    f32 mDestDir;
    u32 mThink;
    s32 mEntry;  // 0: a layer motion instead
  } cases[] = {{0.3f, 0, 91 << 8 | 10}, {2.0f, uEm10::kThinkInert, 91 << 8 | 10}, {2.0f, 0, 0}};
  for (const auto& c : cases) {
    e->mbActEnd = 0;
    e->mEntries.clear();
    e->mPlayed.clear();
    e->mDestDir = c.mDestDir;
    e->mThinkAttr = c.mThink;
    auto* bowgun = start<cEm10ActAtkBowgun>(e);
    EXPECT_EQ(e->mbActEnd, 0);
    EXPECT_EQ(bowgun->step(), 0);
    EXPECT_EQ(e->mActFlag, 0x40u);
    if (c.mEntry) {
      EXPECT_EQ(e->mEntries, std::vector<s32>{c.mEntry}) << c.mDestDir;
    } else {
      ASSERT_EQ(e->mPlayed.size(), 1u);
      EXPECT_TRUE(e->mPlayed[0].mNo == 0x918u || e->mPlayed[0].mNo == 0x919u) << "(9, 24) or (9, 25) by side";
    }
  }
}

// Puts the player 200 ahead, inside the 500 at which near targets are aimed, and drives the bow
// through arrow(). The action draws in step 1, waits for the key in step 2, holds the nocked arrow
// in step 3 and waits in step 6 between two arrows.
class Bow : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mBow = arm(mEnemy);
    mTarget = mWorld.player(0);
    place(mTarget, {0, 0, 200});
    mEnemy->mpTarget = mTarget;
  }
  // Draw, nock at the key, loose on the next frame, follow through.
  void arrow(cEm10ActAtkBow* bow, bool drawn = false) {
    // With drawn set, the caller's own move() has already brought the action to step 2, and the
    // draw must not be run again.
    if (!drawn) {
      motion(mEnemy, 30, true);
      bow->move();
    }
    ASSERT_EQ(bow->step(), 2);
    motion(mEnemy, 5, false, kThrowKey);
    bow->move();
    ASSERT_EQ(bow->step(), 3);
    EXPECT_EQ(mEnemy->mActFlag & 0x100u, 0x100u) << "an arrow is nocked";
    motion(mEnemy, 25);
    bow->move();
    EXPECT_EQ(mEnemy->mAimPitch, 0.0f) << "released from frame 20";
    EXPECT_EQ(mEnemy->mActFlag & 0x100u, 0u);
    // Copied before the next move(), so the value is the one the loose itself left.
    mLooseDir = mEnemy->mDestDir;
    motion(mEnemy, 40, true);
    bow->move();
  }
  JournalEm10* mEnemy = nullptr;
  JournalWeapon* mBow = nullptr;
  uPlayer* mTarget = nullptr;
  f32 mLooseDir = 0;  // the destination yaw the loose leaves
};

TEST_F(Bow, VolleyOfTwoAtLevelZeroAimsFiveHundredAwayAndToTheSide) {
  mEnemy->mThinkAttr = cEm10ActAtkBow::kVolleyBit;
  auto* bow = start<cEm10ActAtkBow>(mEnemy);
  EXPECT_EQ(bow->step(), 1);
  EXPECT_EQ(mEnemy->mActFlag, 0x40u);
  arrow(bow);
  EXPECT_NEAR(mLooseDir, cSub::yawTo({0, 0, 0}, {0, 0, 200}) + 0.1f, 1e-6f);
  ASSERT_EQ(bow->step(), 6) << "the next arrow";
  motion(mEnemy, 0);
  // The next draw depends on the enemy's entry in sEnemy. With mReserve at 2 a move() leaves step
  // 6 as it is; back at 0, one move() draws, and arrow() is then told to skip its own draw.
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(mEnemy);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->mState, sWork::kEntryPrimary) << "an enemy's own entry is primary: no wait on that";
  entry->mReserve = 2;
  bow->move();
  EXPECT_EQ(bow->step(), 6) << "a claimed entry holds the draw";
  entry->mReserve = 0;
  bow->move();  // the draw again
  arrow(bow, true);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(bow->mShotCount, 2u);
  ASSERT_EQ(mBow->mAimedAt.size(), 2u);
  EXPECT_EQ(mBow->mAimedAt[0], ZeVector3(0, 0, 500)) << "a near target: the point 500 away";
  EXPECT_EQ(mEnemy->mVoices, (std::vector<s32>{19, 19}));
  EXPECT_EQ(mEnemy->mEntries, (std::vector<s32>{185 << 8, 186 << 8, 185 << 8, 186 << 8}));
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mEnemy->mMotion[i].mSpeed, 1.5f) << i;
}

TEST_F(Bow, OneArrowWithoutTheVolleyBitOrWhenTheTargetRaisesFlagZero) {
  const struct {
    u32 mThink;
    u32 mPlFlag;
  } cases[] = {{0, 0}, {cEm10ActAtkBow::kVolleyBit, 1}};
  // Both rows share one enemy, so mbActEnd is cleared first. The second row has the volley bit,
  // yet mPlFlag 1 on the target still cuts the volley to one arrow.
  for (const auto& c : cases) {
    mEnemy->mbActEnd = 0;
    mEnemy->mThinkAttr = c.mThink;
    mTarget->mPlFlag = c.mPlFlag;
    auto* bow = start<cEm10ActAtkBow>(mEnemy);
    arrow(bow);
    EXPECT_EQ(mEnemy->mbActEnd, 1) << c.mThink;
    EXPECT_EQ(bow->mShotCount, 1u);
  }
  mEnemy->mbActEnd = 0;
  mEnemy->mpTarget = nullptr;
  start<cEm10ActAtkBow>(mEnemy)->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1) << "no player: done";
}

// The bow of the kind-4 enemies is a uWp62: nocked in the attack window,
// loosed at the point 500 away (no scatter that near), reset once the
// follow-through ends, so the next nock shows its hold effect again.
TEST_F(Bow, TheRealBowNocksLoosesAndIsResetForTheNextArrow) {
  for (u32 v = 0; v < 4; ++v) effecttest::addListUnderRoot(effecttest::keyOf(5, 0, 128, v));  // the hold effect
  auto* bow = new uWp62;
  mWeapons.emplace_back(bow);
  bow->setState(cUnit::kStateActive);
  bow->setParentWork(mEnemy);
  // Takes the place of the journalling weapon that SetUp armed, so from here the real class
  // handles the requests.
  mEnemy->mpWeapon = bow;
  auto* action = start<cEm10ActAtkBow>(mEnemy);
  motion(mEnemy, 30, true);
  action->move();
  ASSERT_EQ(action->step(), 2);
  motion(mEnemy, 5, false, kThrowKey);
  action->move();
  ASSERT_EQ(action->step(), 3);
  // The nocked arrow is the bow's child. Its pointer is kept here because the loose clears
  // mpChild, and the throw is read from the arrow afterwards.
  cUnit* child = bow->mpChild.get();
  uItem* arrow = child ? child->castTo<uItem>() : nullptr;
  ASSERT_NE(arrow, nullptr) << "nocked";
  EXPECT_EQ(bow->mbHoldStarted, 1);
  EXPECT_NE(bow->mEffect, 0) << "its hold effect shows";
  motion(mEnemy, 25);
  action->move();
  EXPECT_EQ(bow->mpChild.get(), nullptr) << "loosed";
  ASSERT_EQ(arrow->mThrow.mMode, 1);
  EXPECT_NEAR(arrow->mThrow.mThrowPos.x, 0.0f, 1e-3f);
  EXPECT_NEAR(arrow->mThrow.mThrowPos.z, 500.0f, 1e-2f);
  EXPECT_NEAR(arrow->mThrow.mThrowAng, 3.14159265f / 12.0f, 1e-5f) << "a throw of power 500";
  motion(mEnemy, 40, true);
  action->move();
  EXPECT_EQ(bow->mbHoldStarted, 0) << "reset for the next nock";
  // Unhooks the bow from the enemy before the fixture tears the two down.
  bow->setParentWork(nullptr);
}

TEST_F(RangedStart, SeatedAimAndShotPlayTheirThreeLayersWithTheLayeredAttribute) {
  JournalEm10* e = makeEnemy();
  // The lambdas have different types; wrapped in std::function they can share one initializer
  // list. Both runs use the same enemy, so the attribute list is cleared and each start must add
  // exactly three entries.
  for (const auto& run : {std::function<cEm10Action*()>([&] { return start<cEm10ActAtkSitGunAim>(e); }),
                          std::function<cEm10Action*()>([&] { return start<cEm10ActAtkSitGunShot>(e); })}) {
    e->mPlayedAttr.clear();
    run();
    EXPECT_EQ(e->mPlayedAttr, (std::vector<u32>{6, 6, 6}));
    EXPECT_EQ(e->mLayerMode, 2) << "three layers at once";
  }
}

}  // namespace
}  // namespace em10test

ZE_DTI_DEFINE(em10test::JournalGrenade, uWp6d, 0, 0)
