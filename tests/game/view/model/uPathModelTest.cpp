// Path models on a carrier with one joint: the path frame (Hermite, tangents,
// skinning, ends), the cursors and the state walk (follow, drop, landed,
// wait, hidden), the launches and the per-view step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/math/ZeRandom.h"
#include "game/flow/script/resource/rPath.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/view/model/uPathModel.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"
#include "tests/game/pawn/character/CharacterTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"

namespace uPathModelTest {

constexpr f32 kBone = 10.0f;

struct PathPoint {
  ZeVector3 pos;
  u32 jointNo = 0;
};

// A measured path of the given points, every point on carrier joint `jointNo` at 100 %.
rPath* makePath(std::initializer_list<PathPoint> points, bool open) {
  rPath* path = new rPath;
  path->mEndFlag = open;
  path->resizePoints(u32(points.size()));
  u32 i = 0;
  for (const PathPoint& p : points) {
    rPath::Path* point = path->getPoint(i++);
    point->mPos = p.pos;
    point->mNormal = {0, 1, 0};
    point->mJointNum = 1;
    point->mJoint[0].mJointNo = p.jointNo;
    point->mJoint[0].mWait = 100.0f;
  }
  // The closing point is filled by the measure from point 0.
  path->getPoint(i)->mJointNum = 0;
  path->measure();
  return path;
}

// A carrier (one joint, number 0, a model resource, active), its path
// control, and a path model of 13 spine joints 10 apart.
class PathModelWorld : public objmodeltest::MainWorld {
protected:
  PathModelWorld() {
    std::memset(mCarrierMap, 0xFF, sizeof(mCarrierMap));
    mCarrierMap[0] = 0;
    mCarrier.mJoint = &mCarrierJoint;
    mCarrier.mJointNum = 1;
    mCarrier.mpJointNoMap = mCarrierMap;
    mCarrier.mpModel = &mModel;
    mCarrier.setState(cUnit::kStateActive);
    mCarrier.mWorldMat[3] = {0, -1000, 0, 1};  // well below the path
    mControl = std::make_unique<cPathControl>(&mCarrier);
    std::memset(mSpineMap, 0xFF, sizeof(mSpineMap));
    for (u8 i = 0; i < uPathModel::kSpineNum; ++i) {
      mSpine[i].mNo = i;
      mSpine[i].mParent = i == 0 ? uModel::kNoJoint : u8(i - 1);
      mSpine[i].mLength = kBone;
      mSpineMap[i] = i;
    }
    mUnit = new uPathModel;
    mUnit->mJoint = mSpine;
    mUnit->mJointNum = uPathModel::kSpineNum;
    mUnit->mpJointNoMap = mSpineMap;
    mUnit->mpPathControl = mControl.get();
    mUnit->setState(cUnit::kStateActive);
    ZeRandom::seed(7);
  }
  ~PathModelWorld() override {
    mUnit->mJoint = nullptr;
    mUnit->mJointNum = 0;
    mUnit->mpJointNoMap = uModel::sNoJointMap;
    delete mUnit;
    mControl.reset();
    mCarrier.mJoint = nullptr;
    mCarrier.mJointNum = 0;
    mCarrier.mpJointNoMap = uModel::sNoJointMap;
    mCarrier.mpModel = nullptr;
  }
  void usePath(rPath* path) {
    ASSERT_TRUE(mUnit->setPath(path, 7));
    path->release();  // the model holds it
    ASSERT_TRUE(mUnit->setParentModel(&mCarrier));
  }
  // A straight open path along +z of `length`, points every 100.
  void useStraightPath(f32 length, bool open = true) {
    rPath* path = new rPath;
    const u32 n = u32(length / 100.0f) + 1;
    path->mEndFlag = open;
    path->resizePoints(n);
    for (u32 i = 0; i < n; ++i) {
      rPath::Path* point = path->getPoint(i);
      point->mPos = {0, 0, 100.0f * f32(i)};
      point->mNormal = {0, 1, 0};
      point->mJointNum = 1;
      point->mJoint[0].mWait = 100.0f;
    }
    path->getPoint(n)->mJointNum = 0;
    path->measure();
    usePath(path);
  }
  // Runs frames until the state is `state` or `limit` frames passed; the frames run.
  u32 runUntil(u8 state, u32 limit) {
    for (u32 frame = 1; frame <= limit; ++frame) {
      mUnit->move();
      if (mUnit->mRno1 == state) return frame;
    }
    return limit + 1;
  }

  rModel mModel;
  uModel mCarrier;
  uModel::Joint mCarrierJoint;
  u8 mCarrierMap[256];
  std::unique_ptr<cPathControl> mControl;
  uModel::Joint mSpine[uPathModel::kSpineNum];
  u8 mSpineMap[256];
  uPathModel* mUnit = nullptr;
};

void expectRow(const ZeVector4& row, const ZeVector3& want, const char* what) {
  EXPECT_NEAR(row.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(row.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(row.z, want.z, 1e-3f) << what;
}

TEST_F(PathModelWorld, FrameOnAStraightPathIsItsPointAndFacing) {
  useStraightPath(200);
  struct Case {
    f32 x, scale;
    ZeVector3 carrierShift;
    ZeVector3 pos;
  };
  // The carrier joint moves the whole path; the path scale multiplies the axes only.
  const Case cases[] = {
      {50, 1, {0, 0, 0}, {0, 0, 50}},
      {150, 1, {0, 0, 0}, {0, 0, 150}},
      {50, 2, {0, 0, 0}, {0, 0, 50}},
      {50, 1, {10, 5, 0}, {10, 5, 50}},
  };
  for (const Case& c : cases) {
    mControl->mXYSca = c.scale;
    mControl->mJointMat[0] = ZeMatrix::identity();
    mControl->mJointMat[0][3] = {c.carrierShift.x, c.carrierShift.y, c.carrierShift.z, 1};
    s32 segment = 0;
    ZeMatrix m;
    ASSERT_TRUE(mUnit->evaluatePath(c.x, &segment, &m));
    expectRow(m[3], c.pos, "position");
    expectRow(m[0], {c.scale, 0, 0}, "x axis");
    expectRow(m[1], {0, c.scale, 0}, "y axis");
    expectRow(m[2], {0, 0, c.scale}, "z axis");
    EXPECT_EQ(segment, c.x < 100 ? 0 : 1);
  }
  s32 segment = 0;
  ZeMatrix m;
  EXPECT_FALSE(mUnit->evaluatePath(200.0f, &segment, &m));  // the end is outside [0, length)
  EXPECT_FALSE(mUnit->evaluatePath(-1.0f, &segment, &m));
  EXPECT_EQ(m[3], ZeVector4(0, 0, 0, 1));
}

TEST_F(PathModelWorld, BlendsTheTwoPointsSkinsByT) {
  // Point 1 rides a second carrier joint shifted by (20, 0, 0): halfway it has moved 10.
  rPath* path = makePath({{{0, 0, 0}, 0}, {{0, 0, 100}, 9}}, true);
  usePath(path);
  mCarrierMap[9] = 1;
  uModel::Joint joints[2];
  mCarrier.mJoint = joints;
  mCarrier.mJointNum = 2;
  mControl->mJointMat[1][3] = {20, 0, 0, 1};
  s32 segment = 0;
  ZeMatrix m;
  ASSERT_TRUE(mUnit->evaluatePath(50.0f, &segment, &m));
  expectRow(m[3], {10, 0, 50}, "halfway");
  ASSERT_TRUE(mUnit->evaluatePath(25.0f, &segment, &m));
  expectRow(m[3], {5, 0, 25}, "a quarter");
  // A joint number the carrier's map does not hold counts as the rest pose.
  mCarrierMap[9] = uModel::kNoJoint;
  ASSERT_TRUE(mUnit->evaluatePath(50.0f, &segment, &m));
  expectRow(m[3], {0, 0, 50}, "unmapped joint");
  mCarrier.mJoint = &mCarrierJoint;
  mCarrier.mJointNum = 1;
}

TEST_F(PathModelWorld, ClosedPathsTakeTheirTangentsAcrossTheSeam) {
  // A square: at point 0 a closed path looks back to the last corner, an
  // open one only ahead.
  const ZeVector3 corners[] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
  const f32 h = std::sqrt(0.5f);
  for (const bool open : {false, true}) {
    rPath* path = makePath({{corners[0]}, {corners[1]}, {corners[2]}, {corners[3]}}, open);
    mUnit->setPath(path, 0);
    path->release();
    mUnit->setParentModel(&mCarrier);
    s32 segment = 0;
    ZeMatrix m;
    ASSERT_TRUE(mUnit->evaluatePath(0.0f, &segment, &m));
    if (open)
      expectRow(m[2], {1, 0, 0}, "open start");
    else
      expectRow(m[2], {h, 0, -h}, "closed start");
    EXPECT_NEAR(mUnit->getPathLength(), open ? 300.0f : 400.0f, 1e-3f);
  }
}

TEST_F(PathModelWorld, DuplicatePointsGiveAFiniteFrame) {
  usePath(makePath({{{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 0}}, {{0, 0, 100}}}, true));
  for (const f32 x : {0.0f, 0.001f, 50.0f}) {
    s32 segment = 0;
    ZeMatrix m;
    ASSERT_TRUE(mUnit->evaluatePath(x, &segment, &m));
    for (int r = 0; r < 4; ++r)
      EXPECT_TRUE(std::isfinite(m[r].x) && std::isfinite(m[r].y) && std::isfinite(m[r].z)) << x;
    EXPECT_NEAR(m[3].z, x, 1e-3f);
  }
}

TEST_F(PathModelWorld, CursorsTrailByChainLengthTimesBothScalesPlusTheOffset) {
  useStraightPath(1000);
  mControl->mZSca = 2.0f;
  mUnit->mLengthScale = 0.5f;
  mUnit->mStartOffset = 100.0f;
  mUnit->resetCursors();
  for (u32 i = 0; i < uPathModel::kSpineNum; ++i) EXPECT_FLOAT_EQ(mUnit->mCursor[i], 100.0f - kBone * f32(i)) << i;
  mUnit->setStartOffset(5.0f);
  EXPECT_FLOAT_EQ(mUnit->mCursor[0], 105.0f);
  // startOnPath(start) moves the spine by (start - 1) x the length, then follows once.
  mUnit->startOnPath(nullptr, 0.75f);
  EXPECT_FLOAT_EQ(mUnit->mCursor[0], 5.0f - 250.0f + 1.0f);
  EXPECT_FALSE(mUnit->mbHalfEnded);
}

TEST_F(PathModelWorld, FollowAdvancesTwiceInItsFirstFrameAndLaysTheSpine) {
  useStraightPath(1000);
  mUnit->mStartOffset = 200.0f;
  mUnit->move();  // reset phase
  EXPECT_EQ(mUnit->mRno1, uPathModel::kStateWait);
  mUnit->move();  // the wait's timer of 0 runs out
  EXPECT_EQ(mUnit->mRno1, uPathModel::kStateFollow);
  mUnit->move();  // sub-steps 0, 1 and 2
  EXPECT_EQ(mUnit->mRno2, 2);
  EXPECT_FLOAT_EQ(mUnit->mCursor[0], 202.0f);
  EXPECT_TRUE(mUnit->isDraw());
  EXPECT_EQ(mUnit->mMontageNo, 0u);
  for (u32 i = 0; i < uPathModel::kSpineNum; ++i)
    EXPECT_NEAR(mSpine[i].mWorldMat[3].z, 202.0f - kBone * f32(i), 1e-3f) << i;
  EXPECT_NEAR(mUnit->mPos.z, 202.0f, 1e-3f);
  mUnit->move();
  EXPECT_FLOAT_EQ(mUnit->mCursor[0], 203.0f);
}

TEST_F(PathModelWorld, OpenPathEndsDropAndComeBackToTheStart) {
  useStraightPath(400);
  mUnit->mStartOffset = 150.0f;
  // Stop at end: the tail reaching 0.9999 of the end ends the run.
  const u32 dropFrame = runUntil(uPathModel::kStateDrop, 1000);
  ASSERT_LE(dropFrame, 1000u);
  EXPECT_NEAR(mUnit->mCursor[12], 400.0f * 0.9999f, 1e-2f);
  EXPECT_FALSE(mUnit->isDraw());
  // 61 frames of drop, landing and waiting for one frame each, then the start again.
  EXPECT_EQ(runUntil(uPathModel::kStateLanded, 100), 61u);
  EXPECT_EQ(runUntil(uPathModel::kStateFollow, 10), 2u);
  mUnit->move();
  EXPECT_NEAR(mUnit->mCursor[0], 152.0f, 1e-3f);
  EXPECT_TRUE(mUnit->isDraw());
}

TEST_F(PathModelWorld, WithoutStopAtEndTheCursorsWrapAndTheModelDrops) {
  useStraightPath(400);
  mUnit->mbStopAtEnd = false;
  mUnit->mStartOffset = 395.5f;
  // Reset, wait, then 397.5 after the double step: the third frame on passes the end.
  EXPECT_EQ(runUntil(uPathModel::kStateDrop, 10), 6u);
  EXPECT_LT(mUnit->mCursor[0], 10.0f);   // the lead wrapped
  EXPECT_GT(mUnit->mCursor[12], 200.0f);  // the tail did not reach the end
}

TEST_F(PathModelWorld, ClosedPathHidesAtTheEndAndOnlyAPlayerCarrierRestarts) {
  for (const bool player : {false, true}) {
    useStraightPath(300, false);
    mUnit->mRno0 = uPathModel::kPhaseReset;
    mUnit->mStartOffset = 250.0f;
    mUnit->mbParentPlayer = player;
    ASSERT_LE(runUntil(uPathModel::kStateHidden, 1000), 1000u);
    mUnit->move();
    EXPECT_FALSE(mUnit->isDraw());
    if (player) {
      EXPECT_EQ(mUnit->mRno1, uPathModel::kStateWait);
      EXPECT_EQ(mUnit->mCountDown, 15.0f);
    } else {
      EXPECT_EQ(mUnit->mRno1, uPathModel::kStateHidden);
      EXPECT_EQ(mUnit->mCountDown, 0.0f);
    }
  }
}

TEST_F(PathModelWorld, HalfEndDropsBetweenHalfAndTheWholePath) {
  useStraightPath(1000);
  mUnit->mStartOffset = 130.0f;
  mUnit->mHalfEndChance = 1.0f;
  mUnit->mHalfEnd = 0.5f;
  ASSERT_LE(runUntil(uPathModel::kStateDrop, 2000), 2000u);
  EXPECT_TRUE(mUnit->mbHalfEnded);
  EXPECT_GE(mUnit->mHalfEndFraction, 0.5f);
  EXPECT_LE(mUnit->mHalfEndFraction, 1.0f);
  EXPECT_NEAR(mUnit->mCursor[0], mUnit->mHalfEndFraction * 1000.0f, 1.5f);
}

TEST_F(PathModelWorld, BackwardSpeedNeverEndsAndBelowOrBlockedGoesBackToWait) {
  useStraightPath(400);
  mUnit->mStartOffset = 50.0f;
  mControl->mSpd = -1.0f;
  EXPECT_EQ(runUntil(uPathModel::kStateDrop, 300), 301u);
  EXPECT_LT(mUnit->mCursor[0], 0.0f);  // clamped for evaluation only
  EXPECT_NEAR(mUnit->mPos.z, 0.0f, 1e-3f);

  struct Case {
    const char* what;
    f32 carrierY;
    bool allowed;
    u32 blockedJoint;  // 99: none
    u8 state;
  };
  const Case cases[] = {
      {"carrier above", 10, false, 99, uPathModel::kStateWait},
      {"carrier above, allowed", 10, true, 99, uPathModel::kStateFollow},
      {"blocked carrier joint", -1000, false, 0, uPathModel::kStateWait},
      {"free", -1000, false, 99, uPathModel::kStateFollow},
  };
  const u32 blocked[1] = {0};
  for (const Case& c : cases) {
    mControl->mSpd = 1.0f;
    mCarrier.mWorldMat[3].y = c.carrierY;
    mControl->mTest = c.allowed;
    mControl->mpKey = c.blockedJoint == 99 ? nullptr : blocked;
    mControl->mKeyNum = c.blockedJoint == 99 ? 0 : 1;
    mUnit->mRno0 = uPathModel::kPhaseReset;
    mUnit->move();
    mUnit->move();
    mUnit->move();  // into the follow state's sub-step 1
    EXPECT_EQ(mUnit->mRno1, c.state) << c.what;
    if (c.state == uPathModel::kStateWait) {
      EXPECT_EQ(mUnit->mCountDown, 15.0f) << c.what;
    }
  }
  mControl->mpKey = nullptr;
  mControl->mKeyNum = 0;
}

TEST_F(PathModelWorld, NothingMovesWithoutCarrierOrControlOrWhilePaused) {
  useStraightPath(400);
  struct Case {
    const char* what;
    u32 pause;
    bool player;
    bool moves;
  };
  const Case cases[] = {
      {"bit 30, other carrier", 0x40000000u, false, false},
      {"bit 31, other carrier", 0x80000000u, false, true},
      {"bit 31, player carrier", 0x80000000u, true, false},
      {"bit 30, player carrier", 0x40000000u, true, true},
  };
  for (const Case& c : cases) {
    mMain.mStopFlag[cNoxMainState::kStopMix] = c.pause;
    mUnit->mbParentPlayer = c.player;
    mUnit->mRno0 = uPathModel::kPhaseReset;
    mUnit->mRno1 = uPathModel::kStateHidden;
    mUnit->move();
    EXPECT_EQ(mUnit->mRno1 == uPathModel::kStateWait, c.moves) << c.what;
  }
  mMain.mStopFlag[cNoxMainState::kStopMix] = 0;
  mUnit->mRno0 = uPathModel::kPhaseReset;
  mUnit->mpPathControl = nullptr;
  mUnit->move();
  EXPECT_EQ(mUnit->mRno0, uPathModel::kPhaseReset);
  mUnit->mpPathControl = mControl.get();
  mCarrier.setMove(false);
  mUnit->move();
  EXPECT_EQ(mUnit->mRno0, uPathModel::kPhaseReset);
  mCarrier.setMove(true);
}

TEST_F(PathModelWorld, SetUpRefusesNullsAndNamesByEntry) {
  EXPECT_FALSE(mUnit->setPath(nullptr, 3));
  EXPECT_STREQ(mUnit->getName(), "uPathModel");
  EXPECT_FALSE(mUnit->setParentModel(nullptr));
  useStraightPath(200);
  EXPECT_STREQ(mUnit->getName(), "007");
  EXPECT_EQ(mUnit->getParentModel(), &mCarrier);
  EXPECT_FALSE(mUnit->mbParentCharacter);
  EXPECT_FALSE(mUnit->mbParentPlayer);
}

TEST_F(PathModelWorld, LaunchesSetTheirStates) {
  mUnit->setScatter({10, -30, 0}, uPathModel::kStateFall);
  EXPECT_EQ(mUnit->mVelocity, ZeVector3(1, 3, 0));
  EXPECT_EQ(mUnit->mRno0, uPathModel::kPhaseRun);
  EXPECT_EQ(mUnit->mRno1, uPathModel::kStateFall);
  mUnit->mPos = {1, 2, 3};
  mUnit->setFall({2e8f, 0, 0}, 0.5f, 7.0f, 2.0f);
  EXPECT_EQ(mUnit->mPos, ZeVector3(1, 2, 3));  // outside +-1e8: kept
  EXPECT_EQ(mUnit->mRno1, uPathModel::kStateBlowApart);
  EXPECT_EQ(mUnit->mVelocity, ZeVector3(0, 7, 0));
  mUnit->startGather({100, 0, 0}, 300.0f, 0.0f, 1.0f);
  EXPECT_NEAR(mUnit->mPos.z, 300.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(mUnit->getAngleY()), 3.14159265f, 1e-4f);
  EXPECT_EQ(mUnit->mRno1, uPathModel::kStateGather);
}

TEST_F(PathModelWorld, GatherRunsToTheCentreAndWaits) {
  useStraightPath(400);
  mUnit->startGather({0, 0, 0}, 300.0f, 0.0f, 1.0f);
  mUnit->move();  // enter: 30 lower
  EXPECT_NEAR(mUnit->mPos.y, -30.0f, 1e-3f);
  mUnit->move();  // shown
  EXPECT_TRUE(mUnit->isDraw());
  mUnit->move();
  EXPECT_NEAR(mUnit->mPos.z, 300.0f - 3.4f, 1e-3f);  // (0.8 x 3 + 1) a frame toward the centre
  EXPECT_NEAR(mUnit->mPos.y, -29.0f, 1e-3f);          // rising in its first 30 frames
  const u32 frames = runUntil(uPathModel::kStateWait, 200);
  EXPECT_NEAR(f32(frames), 300.0f / 3.4f, 3.0f);  // it stops when it passes the centre
  EXPECT_EQ(mUnit->mCountDown, 90.0f);
  EXPECT_FALSE(mUnit->isDraw());
}

TEST_F(PathModelWorld, BlowApartSinksAtTheEndThenWaits) {
  useStraightPath(400);
  mUnit->setFall({0, 0, 0}, 0.0f, 0.0f, 1.0f);
  mUnit->move();
  mUnit->move();
  EXPECT_TRUE(mUnit->isDraw());
  for (u32 frame = 0; frame < 74 && mUnit->mRno1 == uPathModel::kStateBlowApart; ++frame) mUnit->move();
  // Forward 2.5 a frame (state speed 0.5: 0.5 x 3 + 1) along its facing, falling without ground.
  EXPECT_NEAR(mUnit->mPos.z, 2.5f * 74.0f, 1e-2f);
  EXPECT_LT(mUnit->mPos.y, -100.0f);
  mUnit->move();
  mUnit->move();
  EXPECT_EQ(mUnit->mRno1, uPathModel::kStateWait);
  EXPECT_EQ(mUnit->mCountDown, 90.0f);
}

TEST_F(PathModelWorld, BlowApartLandsOnTheGroundSlidesAndSinksAtTheEnd) {
  pawntest::TestWorld stage;  // the floor at height 0
  useStraightPath(400);
  mUnit->setFall({0, 50, -300}, 0.0f, 0.0f, 1.0f);
  mUnit->move();
  mUnit->move();
  f32 lastZ = mUnit->mPos.z;
  for (u32 frame = 0; mUnit->mRno1 == uPathModel::kStateBlowApart && frame < 80; ++frame) {
    mUnit->move();
    if (mUnit->mRno1 != uPathModel::kStateBlowApart) break;
    const f32 timer = mUnit->mCountDown;
    EXPECT_NEAR(mUnit->mPos.z - lastZ, 2.5f, 1e-3f) << "slides along its facing, frame " << frame;
    lastZ = mUnit->mPos.z;
    if (frame > 20 && timer >= 30.0f) {
      EXPECT_TRUE(mUnit->mbOnGround);
      EXPECT_NEAR(mUnit->mPos.y, 0.0f, 1e-2f) << "on the ground, frame " << frame;
    }
    if (timer < 30.0f) {
      EXPECT_NEAR(mUnit->mPos.y, -(30.0f - timer) * 0.5f, 1e-2f) << "sinking, frame " << frame;
    }
  }
  EXPECT_EQ(mUnit->mRno1, uPathModel::kStateWait);
}

TEST_F(PathModelWorld, ADyingModelEndsAfterLanding) {
  useStraightPath(400);
  mUnit->mStartOffset = 100.0f;
  runUntil(uPathModel::kStateFollow, 5);
  mUnit->move();
  mUnit->mDeathMode = true;
  mUnit->mDeathDelay = 2.0f;
  for (int i = 0; i < 3; ++i) mUnit->move();
  EXPECT_TRUE(mUnit->mbDying);
  EXPECT_FALSE(mUnit->mDeathMode);
  // The dying end is the lead's place at death: the tail stops there.
  ASSERT_LE(runUntil(uPathModel::kStateLanded, 400), 400u);
  EXPECT_LT(mUnit->mCursor[12], mUnit->mDeathEnd);
  for (int i = 0; i < 3 && mUnit->getState() == cUnit::kStateActive; ++i) mUnit->move();
  EXPECT_EQ(mUnit->mRno0, uPathModel::kPhaseEnd);
  mUnit->move();
  EXPECT_EQ(mUnit->getState(), cUnit::kStateKill);
}

// The renderer asks the per-view step as it draws each view: a view the
// carrying character hides itself in is skipped, another takes that view's
// fade, and a carrier not shown skips every view.
TEST_F(PathModelWorld, EachViewsDrawAsksThePerViewStep) {
  chrtest::CharacterRig rig({0});
  rig.unit.setState(cUnit::kStateActive);
  rig.unit.setDraw(true);
  useStraightPath(400);
  ASSERT_TRUE(mUnit->setParentModel(&rig.unit));
  rig.unit.setViewFade(0, 0.25f);
  rig.unit.setViewFade(1, 0.75f);
  rig.unit.mbViewHidden[1] = 1;
  cMaterialStandard material;
  cMaterial* materials[1] = {&material};
  mUnit->mpMaterial = materials;
  mUnit->mMaterialNum = 1;
  cTrans context;
  context.mViewportNo = 0;
  mUnit->draw(&context);
  EXPECT_FLOAT_EQ(mUnit->mRenderInfo.getTransparency(), 0.25f);
  context.mViewportNo = 1;
  mUnit->draw(&context);
  EXPECT_FLOAT_EQ(mUnit->mRenderInfo.getTransparency(), 0.25f) << "drawn in the view its carrier hides in";
  rig.unit.setDraw(false);
  rig.unit.setViewFade(0, 0.5f);
  context.mViewportNo = 0;
  mUnit->draw(&context);
  EXPECT_FLOAT_EQ(mUnit->mRenderInfo.getTransparency(), 0.25f) << "drawn with its carrier not shown";
  mUnit->setParentModel(&mCarrier);
  mUnit->mpMaterial = nullptr;
  mUnit->mMaterialNum = 0;
}

}  // namespace uPathModelTest
