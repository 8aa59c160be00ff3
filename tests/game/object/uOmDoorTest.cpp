// The door family: the kinds' records and files, the host's answer to a
// press, and the lock a door mounts, takes blows on, releases and loses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmLock.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"

namespace {

std::string doorPathOr(const uWork::ResourceRow& row) { return row.mpPath ? row.mpPath : "(null)"; }

// Each kind answers its own id; its rows name its own folders, the shared
// ones, or nothing, by the kind's table; the file name writes a hex letter
// in upper case except for om102e; only the four breakable variants count
// as breakable.
TEST(DoorKinds, KindsTakeTheirIdsAndFiles) {
  struct Case {
    const ZeDTI* kind;
    u32 id;
    const char* model;
    const char* hit;
    const char* adj;
    const char* sound;
    const char* havok;
    const char* rbInfo;
    const char* effect;
    bool breakable;
  } cases[] = {
      {&uOm1000::DTI, 0x06100000u, "pawn\\om\\om1000\\model\\om1000", "pawn\\om\\om1000\\soft\\om1000",
       "pawn\\om\\om1000\\soft\\om1000", "(null)", "pawn\\om\\om1000\\havok\\om1000", "(null)",
       "effect\\cef\\om\\om1000", true},
      {&uOm1001::DTI, 0x06100001u, "pawn\\om\\om1001\\model\\om1001", "pawn\\om\\om1000\\soft\\om1000",
       "pawn\\om\\om1000\\soft\\om1000", "sound\\se\\om\\se_om1001", "pawn\\om\\om1003\\havok\\om1003", "(null)",
       "(null)", false},
      {&uOm100a::DTI, 0x0610000au, "pawn\\om\\om100a\\model\\om100A", "pawn\\om\\om1000\\soft\\om1000",
       "pawn\\om\\om1000\\soft\\om1000", "sound\\se\\om\\se_om100A", "pawn\\om\\om1003\\havok\\om1003", "(null)",
       "effect\\cef\\om\\om100A", false},
      {&uOm100b::DTI, 0x0610000bu, "pawn\\om\\om100b\\model\\om100B", "pawn\\om\\om100b\\soft\\om100B",
       "pawn\\om\\om1000\\soft\\om1000", "sound\\se\\om\\se_om100B", "pawn\\om\\om100b\\havok\\om100B",
       "pawn\\om\\om100b\\soft\\om100B", "effect\\cef\\om\\om100B", true},
      {&uOm1012::DTI, 0x06100012u, "pawn\\om\\om1012\\model\\om1012", "pawn\\om\\om1012\\soft\\om1012",
       "pawn\\om\\om1000\\soft\\om1000", "sound\\se\\om\\se_om1012", "pawn\\om\\om1003\\havok\\om1003", "(null)",
       "(null)", false},
      {&uOm101b::DTI, 0x0610001bu, "pawn\\om\\om101b\\model\\om101B", "pawn\\om\\om1000\\soft\\om1000",
       "pawn\\om\\om101b\\soft\\om101B", "sound\\se\\om\\se_om101B", "pawn\\om\\om1003\\havok\\om1003", "(null)",
       "effect\\cef\\om\\om101B", false},
      {&uOm1023::DTI, 0x06100023u, "pawn\\om\\om1023\\model\\om1023", "pawn\\om\\om1000\\soft\\om1000",
       "pawn\\om\\om1000\\soft\\om1000", "(null)", "pawn\\om\\om1003\\havok\\om1003", "(null)", "(null)", false},
      {&uOm102e::DTI, 0x0610002eu, "pawn\\om\\om102e\\model\\om102e", "pawn\\om\\om100c\\soft\\om100C",
       "pawn\\om\\om100c\\soft\\om100C", "sound\\se\\om\\se_om102e", "pawn\\om\\om102e\\havok\\om102e",
       "pawn\\om\\om102e\\soft\\om102e", "effect\\cef\\om\\om102e", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind->getName());
    EXPECT_EQ(c.kind->getId(), c.id);
    EXPECT_EQ(ZeDTI::findById(c.id), c.kind);
    EXPECT_TRUE(c.kind->isKindOf(&uOmDoor::DTI));
    const uWork::ResourceRow* rows = uOmDoor::filesOf(c.id & 0xffu);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(doorPathOr(rows[0]), c.model);
    EXPECT_EQ(rows[0].mpClass, &rModel::DTI);
    EXPECT_EQ(doorPathOr(rows[1]), c.hit);
    EXPECT_EQ(doorPathOr(rows[2]), c.adj);
    EXPECT_EQ(doorPathOr(rows[3]), "pawn\\om\\om1000\\soft\\om1000");
    EXPECT_EQ(doorPathOr(rows[4]), c.sound);
    EXPECT_EQ(rows[4].mpClass, &rSoundRequest::DTI);
    EXPECT_EQ(doorPathOr(rows[5]), "pawn\\om\\om1000\\motion\\Om1000");
    EXPECT_EQ(doorPathOr(rows[7]), "pawn\\om\\om1000\\motion\\om1000em");
    EXPECT_EQ(doorPathOr(rows[8]), c.havok);
    EXPECT_EQ(rows[8].mpClass, &rHkCollision::DTI);
    EXPECT_EQ(doorPathOr(rows[9]), c.rbInfo);
    EXPECT_EQ(doorPathOr(rows[10]), c.effect);
    EXPECT_EQ(uOmDoor::isBreakableVariant(c.id & 0xffu), c.breakable);
  }
  // 32 kinds: every id from 0x06100000 to 0x0610002e that has a record is a
  // door kind, and the family itself takes none.
  u32 kinds = 0;
  for (u32 v = 0; v <= 0x2e; ++v)
    if (const ZeDTI* kind = ZeDTI::findById(uOmDoor::kKindBase | v)) {
      EXPECT_TRUE(kind->isKindOf(&uOmDoor::DTI)) << v;
      EXPECT_NE(uOmDoor::filesOf(v), nullptr) << v;
      ++kinds;
    }
  EXPECT_EQ(kinds, 32u);
  EXPECT_EQ(uOmDoor::filesOf(0x02), nullptr);
  EXPECT_EQ(uOmDoor::filesOf(0x2f), nullptr);
}

// The host's answer from what it found: a locked door kicks when the lock
// gives way, else rattles; an unlocked door whose every granted leaf is
// blocked kicks when the box gives way, else rattles; a blocked leaf of two
// is given back and the other opens by hand.
TEST(DoorDecision, GrantTable) {
  struct Case {
    const char* what;
    u8 granted, boxBits;
    bool locked, lockBreaks, boxBreaks;
    s32 kind;
    u8 mask, release;
  } cases[] = {
      {"nothing granted", 0, 1, true, true, true, uOmDoor::kOpenHand, 0, 0},
      {"free single door", 1, 0, false, false, false, uOmDoor::kOpenHand, 1, 0},
      {"free secondary leaf", 2, 0, false, false, false, uOmDoor::kOpenHand, 2, 0},
      {"both leaves free", 3, 0, false, false, false, uOmDoor::kOpenHand, 3, 0},
      {"locked, lock holds", 1, 0, true, false, false, uOmDoor::kOpenMiss, 1, 0},
      {"locked, lock gives", 1, 0, true, true, false, uOmDoor::kOpenKick, 1, 0},
      {"locked wins over a box", 1, 1, true, true, false, uOmDoor::kOpenKick, 1, 0},
      {"box behind, holds", 1, 1, false, false, false, uOmDoor::kOpenMiss, 1, 0},
      {"box behind, breaks", 1, 1, false, false, true, uOmDoor::kOpenKick, 1, 0},
      {"both blocked, both granted", 3, 3, false, false, false, uOmDoor::kOpenMiss, 3, 0},
      {"leaf 0 blocked of two", 3, 1, false, false, true, uOmDoor::kOpenHand, 2, 1},
      {"leaf 1 blocked of two", 3, 2, false, false, false, uOmDoor::kOpenHand, 1, 2},
      // The box at the other leaf does not concern a grant of this leaf,
      // and the other player's reservation is not given back.
      {"other leaf blocked, not granted", 1, 2, false, false, false, uOmDoor::kOpenHand, 1, 0},
      {"both boxes, one leaf granted", 1, 3, false, false, false, uOmDoor::kOpenMiss, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uOmDoor::GrantIn in;
    in.mGranted = c.granted;
    in.mBoxBits = c.boxBits;
    in.mbLocked = c.locked;
    in.mbLockBreaks = c.lockBreaks;
    in.mbBoxBreaks = c.boxBreaks;
    const uOmDoor::GrantOut out = uOmDoor::decideGrant(in);
    EXPECT_EQ(out.mKind, c.kind);
    EXPECT_EQ(out.mMask, c.mask);
    EXPECT_EQ(out.mRelease, c.release);
  }
}

// The leaves a press asks for, a peer's bad argument included, and the
// row each answer requests.
TEST(DoorDecision, WantedLeavesAndAnswerRows) {
  EXPECT_EQ(uOmDoor::wantedMask(0, false), 1);
  EXPECT_EQ(uOmDoor::wantedMask(1, false), 2);
  EXPECT_EQ(uOmDoor::wantedMask(0, true), 3);
  EXPECT_EQ(uOmDoor::wantedMask(1, true), 3);
  EXPECT_EQ(uOmDoor::wantedMask(2, false), 0);
  EXPECT_EQ(uOmDoor::wantedMask(-1, true), 0);
  EXPECT_EQ(uOmDoor::wantedMask(0x7fffffff, false), 0);

  struct Case {
    s32 kind;
    bool both, locked;
    s32 row;
  } cases[] = {
      {uOmDoor::kOpenHand, false, false, uOmDoor::kRowHand},  {uOmDoor::kOpenHand, true, false, uOmDoor::kRowHandBoth},
      {uOmDoor::kOpenKick, false, true, uOmDoor::kRowKick},   {uOmDoor::kOpenKick, true, false, uOmDoor::kRowKickBoth},
      {uOmDoor::kOpenMiss, false, false, uOmDoor::kRowMiss},  {uOmDoor::kOpenMiss, false, true, uOmDoor::kRowMissBoth},
      {uOmDoor::kOpenMiss, true, false, uOmDoor::kRowMissBoth}, {3, false, false, -1},
      {-1, true, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uOmDoor::rowOfAnswer(c.kind, c.both, c.locked), c.row) << c.kind << c.both << c.locked;
}

// A new door: the flag word and state byte it starts with.
TEST(DoorDecision, ANewDoorIsUsableSelfClosingAndClosed) {
  uOm1003 door;
  EXPECT_EQ(door.mDoorAttr, 0x43u);
  EXPECT_EQ(door.mOpenState, uOmDoor::kOpenClosed);
  EXPECT_FALSE(door.isLocked());
  EXPECT_FALSE(door.isDoorDead());
}

class DoorLock : public cooptest::CoopModelWorld {
protected:
  void SetUp() override {
    CoopModelWorld::SetUp();
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    for (uOmDoor* door : {static_cast<uOmDoor*>(&mDoor), static_cast<uOmDoor*>(&mLeaf)})
      if (uOmLock* lock = door->mpLock.get()) {
        lock->setParent(nullptr, -1);
        lock->clearActions();
      }
    CoopModelWorld::TearDown();
  }
  void ready(uOmDoor& door, u32 workId) {
    door.setState(cUnit::kStateActive);
    door.mWorkId = workId;
  }
  uOm1000 mDoor;
  uOm1003 mLeaf;
};

// The scenario's lock: pending until the attachment step, then made by its
// record (side and leaf pick the kind, a back lock's offset mirrored and
// turned); the door and its linked leaf are locked.
TEST_F(DoorLock, TheLockIsMountedByItsSideAndLeaf) {
  struct Case {
    s32 side;
    bool leaf;
    const ZeDTI* kind;
    f32 z, yaw;
  } cases[] = {
      {1, false, &uOm0014SF::DTI, 12.0f, 0.0f},
      {2, false, &uOm0014SB::DTI, -12.0f, cSub::kPi},
      {1, true, &uOm0014WF::DTI, 12.0f, 0.0f},
      {2, true, &uOm0014WB::DTI, -12.0f, cSub::kPi},
  };
  u32 workId = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind->getName());
    uOm1000 door;
    uOm1000 twin;
    ready(door, ++workId);
    if (c.leaf) {
      door.mDoorAttr |= uOmDoor::kFlagLeaf | uOmDoor::kFlagPrimary;
      door.mpLinkedDoor = &twin;
    }
    door.setLock(u32(c.side), ZeVector3(20, 90, 12));
    EXPECT_EQ(door.mDoorUpdateRequest, 1);
    EXPECT_FALSE(door.isLocked()) << "pending until the attachment step";
    door.updateDoor();
    EXPECT_EQ(door.mDoorUpdateRequest, 0);
    uOmLock* lock = door.mpLock.get();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getDTI(), c.kind);
    EXPECT_EQ(lock->getParent(), &door);
    EXPECT_NEAR(lock->mPos.z, c.z, 1e-4f);
    EXPECT_NEAR(std::fabs(lock->getAngleY()), c.yaw, 1e-4f);
    EXPECT_TRUE(door.isLocked());
    EXPECT_EQ(twin.isLocked(), c.leaf);
    lock->setParent(nullptr, -1);
    lock->clearActions();
  }
  // A secondary leaf, a door without a lock side or one that lost its lock
  // mounts nothing.
  uOm1000 secondary;
  ready(secondary, 60);
  secondary.mDoorAttr |= uOmDoor::kFlagSecondary;
  secondary.setLock(1, ZeVector3(0, 0, 0));
  secondary.updateDoor();
  EXPECT_EQ(secondary.mpLock.get(), nullptr);
  EXPECT_FALSE(secondary.isLocked());
  uOm1000 none;
  ready(none, 61);
  none.setLock(0, ZeVector3(0, 0, 0));
  none.updateDoor();
  EXPECT_EQ(none.mpLock.get(), nullptr);
  uOm1000 gone;
  ready(gone, 62);
  gone.mPlayerMask = uOmDoor::kStatusLockGone;
  gone.setLock(1, ZeVector3(0, 0, 0));
  gone.updateDoor();
  EXPECT_EQ(gone.mpLock.get(), nullptr);
}

// Blows: only an actor on the lock's side takes life (150 a blow), the
// lock's side being mirrored on a secondary leaf; the would-break test
// from a position agrees; the lock drops at no life and the door is then
// unlocked for good.
TEST_F(DoorLock, BlowsOnTheLocksSideTakeItsLifeAndItsLossUnlocksForGood) {
  ready(mDoor, 90);
  mDoor.setLock(1, ZeVector3(0, 90, 5));
  mDoor.updateDoor();
  uOmLock* lock = mDoor.mpLock.get();
  ASSERT_NE(lock, nullptr);
  lock->setState(cUnit::kStateActive);
  lock->mLife = uOmLock::kLifeMax;
  const ZeVector3 front(0, 0, 100), back(0, 0, -100);

  mDoor.mDoorSide = 1;  // behind: the front lock takes nothing
  mDoor.hitLock(uOmDoor::kBlowPoints, true);
  EXPECT_EQ(lock->mLife, 400);
  EXPECT_FALSE(mDoor.wouldLockBreak(400, back));
  mDoor.mDoorSide = 0;
  mDoor.hitLock(uOmDoor::kBlowPoints, false);
  EXPECT_EQ(lock->mLife, 400) << "an enemy's blow only shakes";
  mDoor.hitLock(uOmDoor::kBlowPoints, true);
  EXPECT_EQ(lock->mLife, 250);
  EXPECT_FALSE(mDoor.wouldLockBreak(uOmDoor::kBlowPoints, front));
  mDoor.hitLock(uOmDoor::kBlowPoints, true);
  EXPECT_EQ(lock->mLife, 100);
  EXPECT_TRUE(mDoor.wouldLockBreak(uOmDoor::kBlowPoints, front));
  EXPECT_FALSE(mDoor.wouldLockBreak(uOmDoor::kBlowPoints, back));

  // The secondary leaf of the pair: its actor's side is mirrored.
  ready(mLeaf, 91);
  mLeaf.mDoorAttr |= uOmDoor::kFlagLeaf | uOmDoor::kFlagSecondary | uOmDoor::kFlagLocked;
  mLeaf.mpLinkedDoor = &mDoor;
  EXPECT_EQ(mLeaf.getPrimary(), &mDoor);
  EXPECT_TRUE(mLeaf.wouldLockBreak(uOmDoor::kBlowPoints, back));
  EXPECT_FALSE(mLeaf.wouldLockBreak(uOmDoor::kBlowPoints, front));

  mDoor.checkLockGone();
  EXPECT_TRUE(mDoor.isLocked()) << "a lock with life stays";
  mDoor.releaseLock();
  EXPECT_EQ(lock->mLife, 0);
  mDoor.checkLockGone();
  EXPECT_FALSE(mDoor.isLocked());
  EXPECT_EQ(mDoor.mLock, 0);
  EXPECT_EQ(mDoor.mpLock.get(), nullptr);
  EXPECT_TRUE(mDoor.mPlayerMask & uOmDoor::kStatusLockGone);
  mDoor.setLock(1, ZeVector3(0, 0, 0));
  EXPECT_FALSE(mDoor.createLock()) << "a lost lock is never mounted again";
  lock->setParent(nullptr, -1);
  lock->clearActions();
}

}  // namespace
