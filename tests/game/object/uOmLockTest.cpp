// The padlock: its four kinds, which blows count (the face, the attacker's
// side, the drop), host and guest answers, the shake, the fall onto the
// stage with its landing, and the door's lookup that reuses a lock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmLock.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "resource/rMotionList.h"
#include "game/view/sound/sNoxSound.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"
#include "tools/formats/MotionWriter.h"

namespace {

// A unit to stand behind or before the lock as a blow's attacker.
class tLockAttacker : public uCoord {
  ZE_DTI_DECLARE(tLockAttacker)
};
ZE_DTI_DEFINE(tLockAttacker, uCoord, 0, 0)

// A door stand-in: a plain object whose joint 0 is its world matrix.
class tLockDoor : public uObjModel {
  ZE_DTI_DECLARE(tLockDoor)
};
ZE_DTI_DEFINE(tLockDoor, uObjModel, 0, 0)

class OmLock : public cooptest::CoopModelWorld {
protected:
  void SetUp() override {
    CoopModelWorld::SetUp();
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    live().mProgress.mStage = 100;
  }
  void TearDown() override {
    for (auto& l : mLocks) {
      l->mpMotionList[0] = nullptr;
      l->clearActions();
    }
    mLocks.clear();
    if (mList) mList->release();
    if (mFloor) sNoxCollision::get()->releaseSbc(mFloorHandle & 0xFFFFu);
    mFloor.reset();
    CoopModelWorld::TearDown();
  }
  // A motion list whose motions 0 and 1 have `frames` frames.
  rMotionList* motions(u32 frames) {
    if (!mList) {
      mList = new rMotionList;
      motionWriter::Motion m;
      m.frameNum = frames;
      std::vector<std::optional<motionWriter::Motion>> list{m, m};
      EXPECT_TRUE(loadBytes(*mList, motionWriter::buildLmt(list)));
    }
    return mList;
  }
  // A lock at `at` facing +z, initialised, waiting in row 0.
  template <class T = uOm0014SF> T& make(const ZeVector3& at = ZeVector3(0, 100, 0)) {
    auto* l = new T;
    mLocks.emplace_back(l);
    l->setState(cUnit::kStateActive);
    l->mPos = at;
    l->updateLocalMatrix();
    l->updateWorldMatrix();
    l->init();
    l->setState(cUnit::kStateActive);
    l->mpMotionList[0] = motions(4);
    l->stepAction();
    if (!l->mHit.getDmgInfo()) l->mHit.setup(l, 1, true);
    return *l;
  }
  // A fresh blow of `points` for this frame.
  static DmgInfo& blow(uOmLock& l, s32 points, const ZeVector3& dir, u32 attr, cUnit* attacker) {
    DmgInfo* record = l.mHit.getDmgInfo();
    record->Flag = true;
    record->DmgPoint = points;
    record->MutekiTimer = 0.0f;
    record->DmgVec = dir;
    record->Attribute1 = attr;
    record->setAttacker(attacker);
    return *record;
  }
  // One frame: the model's motion, the action step.
  static void frame(uOmLock& l) {
    l.update();
    l.stepAction();
  }
  // A floor over x, z in -1000..1000 at height y in stage collision.
  void floorAt(f32 y) {
    SbcBuilder::Mesh mesh = SbcTestMeshes::floor(1000.0f, y);
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = 0x100;
    mFloor = std::make_unique<rCollision>();
    ASSERT_TRUE(SbcBuilder::buildInto(mesh, *mFloor));
    mFloorHandle = sNoxCollision::get()->registerSbc(mFloor.get(), 3, true, 0);
  }

  std::vector<std::unique_ptr<uOmLock>> mLocks;
  rMotionList* mList = nullptr;
  std::unique_ptr<rCollision> mFloor;
  u32 mFloorHandle = 0;
};

TEST_F(OmLock, FourKindsShareTheirFilesAndStartHangingWithFullLife) {
  struct Case {
    std::unique_ptr<uOmLock> mLock;
    u32 mKind;
  } cases[] = {{std::make_unique<uOm0014SF>(), 0x06001400u},
               {std::make_unique<uOm0014SB>(), 0x06001401u},
               {std::make_unique<uOm0014WF>(), 0x06001402u},
               {std::make_unique<uOm0014WB>(), 0x06001403u}};
  for (auto& c : cases) {
    uOmLock& l = *c.mLock;
    SCOPED_TRACE(testing::Message() << std::hex << c.mKind);
    EXPECT_EQ(l.getDTI()->getId(), c.mKind);
    EXPECT_EQ(ZeDTI::findById(c.mKind), l.getDTI());
    EXPECT_EQ(l.getResourceCount(), 5u);
    const uWork::ResourceRow* rows = l.getResourceTable();
    EXPECT_STREQ(rows[0].mpPath, "pawn\\om\\om0014\\model\\om0014");
    EXPECT_STREQ(rows[1].mpPath, "pawn\\om\\om0014\\motion\\om0014");
    EXPECT_STREQ(rows[2].mpPath, "pawn\\om\\om0014\\soft\\om0014");
    EXPECT_STREQ(rows[3].mpPath, "sound\\se\\om\\se_om0014");
    EXPECT_STREQ(rows[4].mpPath, "effect\\cef\\om\\om0014");
    EXPECT_EQ(l.mLife, 400);
    EXPECT_EQ(l.mLifeMax, 400);
    EXPECT_EQ(l.mHitSetGroup[0], 16u);
    EXPECT_EQ(l.mHitSetGroup[1], 32u);
    EXPECT_EQ(l.getActionCount(), 3u);
    EXPECT_EQ(l.mHavok.getRigidBodyNum(), 0u);
  }
  EXPECT_EQ(ZeDTI::findById(0x06001404u), nullptr);
  EXPECT_EQ(uOmLock::recordNoOf(1, false), 0);
  EXPECT_EQ(uOmLock::recordNoOf(2, false), 1);
  EXPECT_EQ(uOmLock::recordNoOf(1, true), 2);
  EXPECT_EQ(uOmLock::recordNoOf(2, true), 3);
}

// The lock faces +z: a shot travelling -z goes into its front, +z into its
// back. A flagged blow is judged by where its attacker stands instead.
TEST_F(OmLock, OnlyBlowsIntoTheFrontFaceCount) {
  tLockAttacker front, behind, level;
  front.mPos = ZeVector3(0, 100, 80);
  behind.mPos = ZeVector3(0, 100, -80);
  level.mPos = ZeVector3(30, 100, 0);
  for (uCoord* u : {static_cast<uCoord*>(&front), static_cast<uCoord*>(&behind), static_cast<uCoord*>(&level)}) {
    u->updateLocalMatrix();
    u->updateWorldMatrix();
  }
  struct Case {
    const char* mName;
    ZeVector3 mDir;
    u32 mAttr;
    cUnit* mAttacker;
    bool mCounts;
  } cases[] = {
      {"shot into the front", {0, 0, -1}, 0, &front, true},
      {"shot into the back", {0, 0, 1}, 0, &front, false},
      {"shot along the face", {1, 0, 0}, 0, &front, false},
      {"flagged, attacker in front", {0, 0, 1}, 0x800, &front, true},
      {"flagged, attacker behind", {0, 0, -1}, 0x800, &behind, false},
      {"flagged, attacker level with the face", {0, 0, -1}, 0x800, &level, false},
      {"flagged, no attacker", {0, 0, 1}, 0x800, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    uOmLock& l = make();
    blow(l, 150, c.mDir, c.mAttr, c.mAttacker);
    EXPECT_EQ(l.onDamage(), c.mCounts);
    EXPECT_EQ(l.mLife, c.mCounts ? 250 : 400);
    l.stepAction();
    EXPECT_EQ(l.mActionNo, c.mCounts ? uOmLock::kActDamage : uOmLock::kActWait);
  }
  // Every action step lets the frame's hit through first.
  uOmLock& l = make();
  blow(l, 150, {0, 0, 1}, 0x800, &front);
  l.stepAction();
  EXPECT_EQ(l.mLife, 250);
  l.stepAction();
  EXPECT_EQ(l.mActionNo, uOmLock::kActDamage);
}

// The host drops a lock with no life left and tells the peers; a guest
// only shakes its copy. A blow while dropping, or without a fresh record,
// is ignored.
TEST_F(OmLock, TheHostDropsALockOutOfLifeAGuestOnlyShakesIt) {
  struct Case {
    const char* mName;
    std::optional<u8> mCoop;  // no session, or this machine's member
    s32 mPoints;
    s32 mAction;
    bool mbSent;  // the action change goes to the peer
  } cases[] = {
      {"offline, life left", std::nullopt, 150, uOmLock::kActDamage, false},
      {"offline, killing", std::nullopt, 400, uOmLock::kActDie, false},
      {"host, life left", kHost, 150, uOmLock::kActDamage, false},
      {"host, killing", kHost, 500, uOmLock::kActDie, true},
      {"guest, killing", kGuest, 500, uOmLock::kActDamage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    if (c.mCoop) openCoop(*c.mCoop);
    uOmLock& l = make();
    sObjModel::get()->entryWorkId(&l, 0, 1);
    sObjModel::get()->getEntryOf(&l)->mOwner = kHost;
    blow(l, c.mPoints, {0, 0, -1}, 0, nullptr);
    const u32 sent = nettest::sentLog().num();
    EXPECT_TRUE(l.onDamage());
    EXPECT_EQ(nettest::sentLog().num() > sent, c.mbSent);
    l.stepAction();
    EXPECT_EQ(l.mActionNo, c.mAction);
    sObjModel::get()->releaseUnitIds(&l);
    net().clearSessionState();
  }
  uOmLock& l = make();
  l.mHit.getDmgInfo()->Flag = false;
  EXPECT_FALSE(l.onDamage());
  blow(l, 400, {0, 0, -1}, 0, nullptr);
  l.requestAction(uOmLock::kActDie, uPawn::kNetFlagLocal);
  l.stepAction();
  l.mLife = 400;
  EXPECT_FALSE(l.onDamage()) << "no blow counts while the lock drops";
  EXPECT_EQ(l.mLife, 400);
}

// The shake runs until layer 0 reports its motion's end (the model's
// motion pass sets the bit; this tree has no lock model, so the test does).
// A lock whose shake motion cannot play hangs again at once.
TEST_F(OmLock, AShakeHangsAgainWhenItsMotionEnds) {
  uOmLock& l = make();
  l.requestAction(uOmLock::kActDamage, uPawn::kNetFlagLocal);
  for (s32 i = 0; i < 5; ++i) l.stepAction();
  EXPECT_EQ(l.mActionNo, uOmLock::kActDamage);
  EXPECT_EQ(l.mMotion[0].mMotionNo, 0);
  l.mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  l.stepAction();
  l.stepAction();
  EXPECT_EQ(l.mActionNo, uOmLock::kActWait);

  uOmLock& bare = make();
  bare.mpMotionList[0] = nullptr;
  bare.requestAction(uOmLock::kActDamage, uPawn::kNetFlagLocal);
  for (s32 i = 0; i < 3; ++i) bare.stepAction();
  EXPECT_EQ(bare.mActionNo, uOmLock::kActWait);
}

// Dropped 100 above a floor, the lock turns its hits off, falls under
// gravity frame by frame and lands on the floor, then plays its landing
// motion and hides. Without a floor it keeps falling and stays drawn.
TEST_F(OmLock, ADroppedLockFallsOntoTheStageAndHides) {
  floorAt(0.0f);
  uOmLock& l = make(ZeVector3(0, 100, 0));
  l.requestAction(uOmLock::kActDie, uPawn::kNetFlagLocal);
  l.stepAction();
  EXPECT_TRUE(l.mHit.mSleep);
  const f32 dt = 1.0f / 30.0f;
  f32 speed = 0.0f, y = 100.0f;
  s32 frames = 0;
  while (l.mPos.y > 0.01f && frames < 60) {
    speed -= 980.665f * dt;
    y += speed * dt;
    frame(l);
    ++frames;
    if (y > 0.0f) {
      EXPECT_NEAR(l.mPos.y, y, 1e-3f) << "frame " << frames;
    }
  }
  EXPECT_NEAR(l.mPos.y, 0.0f, 1e-3f) << "the lock lies on the floor";
  EXPECT_EQ(frames, 14);  // 100 = 0.5 g t^2 at t = 0.452 s: the 14th frame passes the floor
  EXPECT_EQ(l.mMotion[0].mMotionNo, 1) << "the landing motion";
  for (s32 i = 0; i < 5; ++i) frame(l);
  EXPECT_TRUE(l.isDraw()) << "drawn while the landing motion plays";
  l.mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  l.stepAction();
  l.stepAction();
  EXPECT_FALSE(l.isDraw());
  EXPECT_NEAR(l.mPos.y, 0.0f, 1e-3f);
}

// The drop sounds and puffs on the lock; the landing sounds at the floor,
// and in stage 113 a landing below -300 also splashes with a second sound.
TEST_F(OmLock, TheLandingSoundsAndOnlyALowLandingInStage113Splashes) {
  const sNoxEffect::EffectKey puff = effecttest::keyOf(4, 0, 0x14, 0);
  const sNoxEffect::EffectKey splash = effecttest::keyOf(4, 0, 0x14, 1);
  effecttest::addListUnderRoot(puff);
  effecttest::addListUnderRoot(splash);
  struct Case {
    s32 mStage;
    f32 mFloorY;
    bool mbSplash;
  } cases[] = {{100, -400.0f, false}, {113, -200.0f, false}, {113, -400.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.mStage << ", floor " << c.mFloorY);
    live().mProgress.mStage = c.mStage;
    sNoxEffect::get()->killAllEffects();
    if (mFloor) sNoxCollision::get()->releaseSbc(mFloorHandle & 0xFFFFu);
    floorAt(c.mFloorY);
    uOmLock& l = make(ZeVector3(0, c.mFloorY + 100.0f, 0));
    rSoundRequest* bank = new rSoundRequest;
    l.mSoundResource.set(bank);
    l.requestAction(uOmLock::kActDie, uPawn::kNetFlagLocal);
    l.stepAction();
    EXPECT_EQ(sNoxSound::get()->mLastSe.mRequest, uOmLock::kSeDrop);
    EXPECT_EQ(effecttest::listedOf(puff).size(), 1u);
    u32 before = sNoxSound::get()->mSeRequestNum;
    for (s32 i = 0; i < 30 && l.mMotion[0].mMotionNo != 1; ++i) {
      before = sNoxSound::get()->mSeRequestNum;
      frame(l);
    }
    ASSERT_EQ(l.mMotion[0].mMotionNo, 1) << "landed";
    EXPECT_EQ(sNoxSound::get()->mSeRequestNum - before, c.mbSplash ? 2u : 1u);
    EXPECT_EQ(sNoxSound::get()->mLastSe.mRequest, c.mbSplash ? uOmLock::kSeLandLow : uOmLock::kSeLand);
    EXPECT_NEAR(sNoxSound::get()->mLastSe.mPos[1], c.mFloorY, 1e-2f) << "at the landing point";
    EXPECT_EQ(effecttest::listedOf(splash).size(), c.mbSplash ? 1u : 0u);
    l.mSoundResource.set(nullptr);
    bank->release();
  }
}

TEST_F(OmLock, ALockWithNothingBelowKeepsFallingAndStaysDrawn) {
  uOmLock& l = make(ZeVector3(0, 100, 0));
  l.requestAction(uOmLock::kActDie, uPawn::kNetFlagLocal);
  for (s32 i = 0; i < 40; ++i) frame(l);
  EXPECT_LT(l.mPos.y, -500.0f);
  EXPECT_TRUE(l.isDraw());
}

// The fall's segment is tested in world space under a parent joint that has
// moved: the local height falls, the world segment meets a floor below the
// parent, and the landing point comes back into the parent's space.
TEST_F(OmLock, TheFallRunsInTheParentsSpace) {
  floorAt(-300.0f);
  tLockDoor door;
  door.setState(cUnit::kStateActive);
  door.mPos = ZeVector3(200, 0, 0);
  door.updateLocalMatrix();
  door.updateWorldMatrix();
  uOmLock& l = make(ZeVector3(0, 0, 0));
  l.setParent(&door, 0);
  l.mPos = ZeVector3(10, 50, 5);
  f32 speed = 0.0f;
  s32 frames = 0;
  while (!l.fallStep(1.0f / 30.0f, speed) && frames < 60) ++frames;
  EXPECT_NEAR(l.mPos.x, 10.0f, 1e-3f);
  EXPECT_NEAR(l.mPos.y, -300.0f, 1e-2f);
  EXPECT_NEAR(l.mPos.z, 5.0f, 1e-3f);
  l.setParent(nullptr, -1);
}

// The door's lookup: a new lock carries the door's work id and sits on its
// joint 0 at the record's place; the second lookup for the same door
// reuses it and places it again; a place out of range is not written.
TEST_F(OmLock, ADoorsLockIsMadeOnceAndReused) {
  tLockDoor door;
  door.setState(cUnit::kStateActive);
  door.mWorkId = 77;
  uOmLock::PlaceRecord record;
  record.mNo = 1;
  record.mPos = ZeVector3(20, 90, -12);
  record.mAngle = ZeVector3(0, cSub::kPi, 0);
  EXPECT_EQ(uOmLock::createForDoor(nullptr, record), nullptr);
  uOmLock* lock = uOmLock::createForDoor(&door, record);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->getDTI(), &uOm0014SB::DTI);
  EXPECT_EQ(lock->mLinkWorkId, 77u);
  EXPECT_EQ(lock->getParent(), &door);
  EXPECT_EQ(lock->mParentNo, 0);
  EXPECT_EQ(lock->mPos, record.mPos);
  EXPECT_NEAR(std::fabs(lock->getAngleY()), cSub::kPi, 1e-4f);

  record.mNo = 3;
  record.mPos = ZeVector3(1e9f, 0, 0);
  EXPECT_EQ(uOmLock::createForDoor(&door, record), lock) << "the door's own lock is reused";
  EXPECT_EQ(lock->getDTI(), &uOm0014SB::DTI);
  EXPECT_EQ(lock->mPos, ZeVector3(20, 90, -12)) << "an out-of-range place is not written";

  tLockDoor other;
  other.setState(cUnit::kStateActive);
  other.mWorkId = 78;
  record.mPos = ZeVector3(1, 2, 3);
  uOmLock* second = uOmLock::createForDoor(&other, record);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, lock);
  EXPECT_EQ(second->getDTI(), &uOm0014WB::DTI);

  // Doors without a work id never share one lock.
  tLockDoor bare1, bare2;
  uOmLock* a = uOmLock::createForDoor(&bare1, record);
  uOmLock* b = uOmLock::createForDoor(&bare2, record);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);

  record.mNo = 9;
  tLockDoor third;
  third.mWorkId = 79;
  EXPECT_EQ(uOmLock::createForDoor(&third, record), nullptr) << "no kind 0x06001409";
  for (uOmLock* made : {lock, second, a, b}) {
    made->setParent(nullptr, -1);
    uOmLock::remove(made);
  }
}

}  // namespace
