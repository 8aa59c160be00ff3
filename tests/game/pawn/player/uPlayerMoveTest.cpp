// The player's movement on the pawn test world: the ground probe's lift and
// step-down, the way back from a fall out of the stage, ground contact while
// lying, moving floors, the push-out set-up, the slide along the contact
// plane and the movement controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "game/flow/system/sFps.h"
#include "game/pawn/sub/cPosHokan.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"

namespace {

class tuPlayerRider : public tuPlayerFrame {
public:
  uCoord* mpCarrier = nullptr;

protected:
  bool findFloorCarrier(const sNoxCollision::HitPolygon& ground, cUnit** unit, s32* joint) override {
    const u32 part = ground.mWord[sNoxCollision::HitPolygon::kPart];
    *unit = part == 1 ? mpCarrier : nullptr;
    *joint = part == 1 ? 3 : -1;
    return *unit != nullptr;
  }
};

class PlayerMove : public ::testing::Test {
protected:
  void SetUp() override {
    mFps.mDeltaSec = 1.0f / 30.0f;
    mPlayer->mScrAdj.setup(40, 100, {}, 0x3fffff00);
  }
  void place(const ZeVector3& p) {
    mPlayer->mPos = p;
    mPlayer->mHistory[1].mPos = p;
    mPlayer->updateLocalMatrix();
    mPlayer->updateWorldMatrix();
    mPlayer->mScrAdj.setMove(p, true);
  }

  pawntest::TestWorld mWorld;
  sFps mFps;
  std::unique_ptr<tuPlayerRider> mPlayer = std::make_unique<tuPlayerRider>();
};

TEST_F(PlayerMove, ProbeLiftAndStepDownFollowStatusCoverAndParent) {
  uCoord parent;
  parent.updateLocalMatrix();
  parent.updateWorldMatrix();
  struct Case {
    f32 mHeight;
    u32 mStatus, mState;
    bool mbParent;
    f32 mLands;
    u8 mLift;
  };
  const Case cases[] = {
      {20, 0, 0, false, 0, 1},                  // lifted by 10, the step-down of 15 reaches the floor
      {40, 0, 0, false, 30, 1},                 // lifted, out of reach: left where the lift put it
      {40, 0x100000, 0, false, 0, 1},           // knee-bazooka dash: 200 down
      {20, 0x2000000, 0, false, 20, 0},         // stopped: no lift
      {20, 0, 0x100, false, 20, 0},             // crouching in cover
      {20, 0, 0x1000, false, 20, 0},            // wall cover
      {20, 0, 0x4000, false, 20, 0},            // locked to an object
      {20, 0, 0x200, false, 0, 1},              // crouch ready alone lifts
  };
  for (const Case& c : cases) {
    place({0, c.mHeight, pawntest::kFlatZ});
    mPlayer->mStatus = c.mStatus;
    mPlayer->mState = c.mState;
    mPlayer->applyMove();
    EXPECT_NEAR(mPlayer->mPos.y, c.mLands, 1e-3f) << c.mHeight << " " << c.mStatus << " " << c.mState;
    EXPECT_EQ(mPlayer->mbGroundProbeLift, c.mLift) << c.mHeight << " " << c.mStatus << " " << c.mState;
    EXPECT_NEAR(mPlayer->mMoveDelta.y, c.mLands - c.mHeight, 1e-3f);
  }
}

TEST_F(PlayerMove, AMoveOutsideTheRangeIsDroppedAndThePlayerStays) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  const f32 xs[] = {1e8f, -1e8f, 2e8f, nan, inf};
  for (f32 x : xs) {
    place({x, 20, pawntest::kFlatZ});
    mPlayer->applyMove();
    EXPECT_EQ(mPlayer->mPos.y, 20.0f) << x << ": the lifted probe's position is not taken";
    EXPECT_EQ(mPlayer->mMoveDelta.y, 0.0f) << x;
  }
  place({9.9e7f, 20, pawntest::kFlatZ});
  mPlayer->applyMove();
  EXPECT_NE(mPlayer->mPos.y, 20.0f) << "inside the range the move is taken";
}

// Off the floor the probe lift sinks the player 10 a frame; once it is 100
// below the lowest point of the stage collision it is back where it last
// stood. A stopped player (no lift) is left wherever it was put.
TEST_F(PlayerMove, APlayerSunkBelowTheStageComesBackToWhereItLastStood) {
  ZeAABB bounds;
  mWorld->getWorldBounds(bounds);
  const f32 fallOut = bounds.min.y - 100.0f;
  const ZeVector3 stood(-200, 0, pawntest::kFlatZ);
  place(stood);
  mPlayer->applyMove();
  ASSERT_EQ(mPlayer->mbOnGround, 1);
  // Past the flat floor's far edge, between the zones: nothing below.
  place({-200, 0, 1000});
  f32 lowest = 0;
  u32 frames = 0;
  for (; frames < 100 && mPlayer->mPos.z > 500.0f; ++frames) {
    mPlayer->applyMove();
    lowest = std::min(lowest, mPlayer->mPos.y);
  }
  EXPECT_EQ(frames, u32(std::floor(-fallOut / 10.0f)) + 1) << "sunk 10 a frame until past " << fallOut;
  EXPECT_GE(lowest, fallOut - 10.0f);
  for (const ZeVector3& p : {mPlayer->mPos, mPlayer->mHistory[1].mPos}) {  // a position reset
    EXPECT_NEAR(p.x, stood.x, 1e-3f);
    EXPECT_NEAR(p.y, stood.y, 1e-3f);
    EXPECT_NEAR(p.z, stood.z, 1e-3f);
  }
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mbOnGround, 1);
  EXPECT_NEAR(mPlayer->mPos.y, 0.0f, 1e-3f);
  mPlayer->mStatus = 0x2000000;  // stopped
  place({-200, fallOut - 500.0f, 1000});
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mPos.y, fallOut - 500.0f);
}

TEST_F(PlayerMove, LyingNeverReportsGround) {
  place({0, 0, pawntest::kFlatZ});
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mbOnGround, 1);
  mPlayer->mStatus = uPlayer::kStatusLying;
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mbOnGround, 0);
  EXPECT_NE(mPlayer->mScrAdj.mHitFlag & 3u, 0u) << "the adjuster still touched the floor";
}

TEST_F(PlayerMove, ChangedFloorPartReparentsOnlyWhileTheHookAllows) {
  uCoord carrier;
  mPlayer->mpCarrier = &carrier;
  const f32 z = pawntest::kStepZ;
  place({50, 0, z});
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mReparentJoint, -2) << "fixed ground, not attached: nothing";
  place({150, pawntest::kStepHeight, z});
  mPlayer->mHookHold = 1;
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mReparentJoint, -2);
  mPlayer->mHookHold = 0;
  place({50, 0, z});
  mPlayer->applyMove();
  place({150, pawntest::kStepHeight, z});
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mpReparented, &carrier);
  EXPECT_EQ(mPlayer->mReparentJoint, 3);
  // A running movement controller holds the floor too.
  cPosHokanParent controller;
  controller.mbActive = 1;
  mPlayer->mpPosHokan = &controller;
  mPlayer->mReparentJoint = -2;
  place({50, 0, z});
  mPlayer->applyMove();
  EXPECT_EQ(mPlayer->mReparentJoint, -2);
  mPlayer->mpPosHokan = nullptr;
}

TEST_F(PlayerMove, PushKindsFollowDeathMotionAndAction) {
  mPlayer->mObjAdj.setup(mPlayer.get(), 2);
  ASSERT_NE(mPlayer->mObjAdj.addNode(0, 5, cNoxTree::kShapeSphere), nullptr);
  ASSERT_NE(mPlayer->mObjAdj.addNode(0, 5, cNoxTree::kShapeSphere), nullptr);
  mPlayer->buildActions();
  struct Case {
    u32 mStatus;
    f32 mMoved;
    s32 mAction;
    u32 mKind;
  };
  const Case cases[] = {
      {0x2, 5.0f, 5, 11}, {0, 5.0f, 5, 4}, {0, 0.0f, 5, 8}, {0, 5.0f, 1, 8}, {0, 5.0f, 0, 8},
      {0x1, 5.0f, 5, 99},           // held: unchanged
      {0x80000000u, 5.0f, 5, 99},   // stopped for an event: unchanged
  };
  for (const Case& c : cases) {
    for (u32 i = 0; i < 2; ++i) mPlayer->mObjAdj.getNode(i)->mAttr1 = 99;
    mPlayer->mStatus = c.mStatus;
    mPlayer->mActionNo = c.mAction;
    mPlayer->mHistory[1].mPos = ZeVector3(0, 0, 0);
    mPlayer->mPos = ZeVector3(c.mMoved, 0, 0);
    mPlayer->setupPushOut();
    EXPECT_EQ(mPlayer->mObjAdj.getNode(0)->mAttr1, c.mKind) << c.mStatus << " " << c.mMoved << " " << c.mAction;
    EXPECT_EQ(mPlayer->mObjAdj.getNode(1)->mAttr1, c.mKind);
  }
}

// Brought to the spot of its newest move-target record, the player's
// push-out shapes skip: nobody pushes it off the spot. On the way there, or
// with no record, they take part.
TEST_F(PlayerMove, AtItsMoveTargetThePushOutShapesSkip) {
  mPlayer->mObjAdj.setup(mPlayer.get(), 2);
  ASSERT_NE(mPlayer->mObjAdj.addNode(0, 5, cNoxTree::kShapeSphere), nullptr);
  ASSERT_NE(mPlayer->mObjAdj.addNode(0, 5, cNoxTree::kShapeSphere), nullptr);
  mPlayer->buildActions();
  const struct {
    const char* name;
    bool used;
    u8 state;
    bool skipped;
  } cases[] = {{"no record", false, 1, false}, {"on the way", true, 0, false}, {"arrived", true, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (u32 n = 0; n < uCharacter::kRecordNum; ++n) mPlayer->resetRequest(n);
    if (c.used) mPlayer->setRequest(ZeVector3(100, 0, 0), ZeVector3(0, 0, 0), 0, 2, 0.0f);
    mPlayer->setRequestState(c.state, 2);
    for (u32 i = 0; i < 2; ++i) mPlayer->mObjAdj.setNodeEnable(i, true);
    mPlayer->setupPushOut();
    EXPECT_EQ(mPlayer->isAttachJointSkipped(), c.skipped);
    for (u32 i = 0; i < 2; ++i) EXPECT_EQ(mPlayer->mObjAdj.getNode(i)->mEntry, !c.skipped) << i;
  }
}

TEST_F(PlayerMove, SlideProjectsOntoTheContactPlaneKeepingTheStepLength) {
  uPlayer& p = *mPlayer;
  const f32 s = std::sqrt(0.5f);
  const ZeVector4 slope{0, s, -s, 0};  // rises toward +z at 45 degrees
  struct Case {
    bool mbSleep;
    u32 mHit;
    ZeVector4 mPlane;
    ZeVector3 mB, mA, mExpect;
  };
  const ZeVector3 untouched(7, 7, 7);
  const Case cases[] = {
      {true, 2, slope, {0, 0, 0}, {0, 0, 1}, untouched},                   // asleep
      {false, 0, slope, {0, 0, 0}, {0, 0, 1}, untouched},                  // no contact
      {false, 2, slope, {0, 0, 0}, {0, 0, 0.01f}, untouched},              // 0.01 apart
      {false, 2, slope, {0, 0, 0}, {0, 0, 1}, {0, s, s}},                  // up the slope
      {false, 1, ZeVector4{0, 0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}},  // step along the normal: A
      {false, 2, ZeVector4{0, 1, 0, 0}, {0, 0, 99999992.0f}, {0, 0, 100000016.0f}, untouched},  // beyond 1e8
  };
  for (const Case& c : cases) {
    p.mScrAdj.mbSleep = c.mbSleep;
    p.mScrAdj.mHitFlag = c.mHit;
    p.mScrAdj.mHitPlane = c.mPlane;
    p.mHistory[1].mPos = c.mB;
    p.mHistory[0].mPos = c.mA;
    p.mPos = untouched;
    p.slideAlongContact();
    EXPECT_NEAR(p.mPos.x, c.mExpect.x, 1e-5f);
    EXPECT_NEAR(p.mPos.y, c.mExpect.y, 1e-5f);
    EXPECT_NEAR(p.mPos.z, c.mExpect.z, 1e-5f);
  }
}

TEST_F(PlayerMove, ControllerTakesOnlyPositionsInsideTheRangeButAlwaysTheAngles) {
  uPlayer& p = *mPlayer;
  EXPECT_EQ(p.moveByController(true), 0) << "no controller";
  cPosHokanParent controller;
  p.mpPosHokan = &controller;
  const ZeVector3 start(0, 0, 0), angle(0, 0, 0), endAngle(0, 1.0f, 0);
  const f32 bad[] = {1e8f, std::numeric_limits<f32>::quiet_NaN()};
  for (f32 v : bad) {
    p.mPos = start;
    p.setAngle(angle);
    const ZeVector3 end(v, 0, 0);
    controller.setup(&start, &angle, &end, &endAngle, 0.0f, false);
    p.moveByController(false);
    EXPECT_TRUE(p.mPos == start) << v;
    EXPECT_NEAR(p.getAngle().y, 1.0f, 1e-5f);
  }
  const ZeVector3 end(30, 0, 0);
  controller.setup(&start, &angle, &end, &endAngle, 1.0f, false);
  const u32 snaps = mPlayer->mGroundSnaps;
  EXPECT_EQ(p.moveByController(true), 1);
  EXPECT_NEAR(p.mPos.x, 1.0f, 1e-4f) << "one thirtieth of a second of a one-second move";
  EXPECT_EQ(mPlayer->mGroundSnaps, snaps + 1);
  p.mpPosHokan = nullptr;
}

// Two players of the player system whose push-out spheres (radius 40, not
// pushed) stand 10 apart, run in frame order: the manager's step, both moves, both
// updates (the shapes entered), the pair step.
class PlayerPushContacts : public ::testing::Test {
protected:
  void SetUp() override {
    mP[0] = mWorld.create(0, uPlayer::kControlPad);
    mP[1] = mWorld.create(1, uPlayer::kControlComputer);
    for (s32 i = 0; i < 2; ++i) {
      ASSERT_NE(mP[i], nullptr);
      uPlayer& p = *mP[i];
      p.mScrAdj.mbSleep = true;  // no stage under them
      ASSERT_TRUE(p.mObjAdj.setup(&p, 1));
      mNode[i] = p.mObjAdj.addNode(cObjAdj::Node::kTypeActive, 5, cNoxTree::kShapeSphere);
      ASSERT_NE(mNode[i], nullptr);
      mNode[i]->Jnt0 = cObjAdj::Node::kJointWorld;
      mNode[i]->Y0 = 50;
      mNode[i]->mRadius = 40;
      mNode[i]->mEntry = true;
      // Neither pushes the other: they keep touching frame after frame.
      mNode[i]->mAttr1 = cObjAdj::Node::kAttrUnpushable;
      p.mObjAdj.mInitCalc = false;
      place(p, ZeVector3(i == 0 ? 20000.0f : 20010.0f, 0, 0));
    }
  }
  static void place(uPlayer& p, const ZeVector3& pos) {
    p.mPos = p.mHistory[1].mPos = pos;
  }
  void runFrame() {
    sCollision& collision = mWorld.stage().collision();
    collision.beginFrame();
    sPlayer::get()->moveFrame(1.0f / 30.0f);
    for (uPlayer* p : mP) p->applyMove();
    for (uPlayer* p : mP) {
      p->updateLocalMatrix();
      p->updateWorldMatrix();
      p->mObjAdj.frameBegin(true);
    }
    collision.move();
  }

  playerrig::PlayerWorld mWorld;
  uPlayer* mP[2] = {};
  cObjAdj::Node* mNode[2] = {};
};

// Each touch leaves one entry on the touched player: its own shape that was
// touched and the player who touched it, and the count starts again each
// frame. The toucher keeps the other as its contact pawn.
TEST_F(PlayerPushContacts, TouchingPlayersWriteEachOthersEntriesEachFrameAnew) {
  // The first frame only readies the sets; the second enters and pairs the
  // shapes; the third's moves take the contacts.
  for (s32 frame = 0; frame < 5; ++frame) {
    runFrame();
    SCOPED_TRACE(frame);
    for (s32 i = 0; i < 2; ++i) {
      const uPlayer& p = *mP[i];
      const uPlayer* other = mP[1 - i];
      EXPECT_EQ(p.mContactNum, frame < 2 ? 0 : 1);
      if (frame < 2) continue;
      EXPECT_EQ(p.mpContactShape[0], mNode[i]);
      EXPECT_EQ(p.mpContactPlayer[0].get(), other);
      EXPECT_EQ(p.mpContactPawn.get(), other);
    }
  }
  // Apart: the contacts of the frame before still count in the next move,
  // then none.
  place(*mP[1], ZeVector3(25000.0f, 0, 0));
  runFrame();
  runFrame();
  for (uPlayer* p : mP) {
    EXPECT_EQ(p->mContactNum, 0);
    EXPECT_EQ(p->mpContactPawn.get(), nullptr);
  }
}

}  // namespace
