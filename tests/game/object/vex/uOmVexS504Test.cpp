// The creature set-piece base: the texture scroll's rules, the montage and
// path hand-over, the grab found in a player's hit and the drag it starts
// (ticks, the low-life release, the pauses, a restart), the requests that
// name no player; and the creature group with its four tentacles.
#include "core/unit/sUnit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/work/cEventAct.h"
#include "render/material/cMaterialStandard.h"
#include "tests/game/object/vex/VexTestSupport.h"

class tVexPiece : public uOmVex_S504 {
  ZE_DTI_DECLARE(tVexPiece)
};
ZE_DTI_DEFINE(tVexPiece, uOmVex_S504, 0, 0x7Fa0FF00u)

class tVexGroup : public uOma013_Vex2B {
  ZE_DTI_DECLARE(tVexGroup)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tVexGroup, uOma013_Vex2B, 0, 0x7Fa01300u)

class tVexHold : public cEventAct {
  ZE_DTI_DECLARE(tVexHold)
public:
  s32 eventMove() override { return kStateRunning; }
};
ZE_DTI_DEFINE(tVexHold, cEventAct, 0, 0)

namespace {

using Vex = uOmVex_S504;

class VexBase : public vextest::World {};

TEST_F(VexBase, ClassRecordsAndRenderSetUp) {
  EXPECT_EQ(uOmVex_S504::DTI.newInstance(), nullptr) << "the base is made only by its owners";
  EXPECT_EQ(uOma013_Vex2B::DTI.getId(), 0x06a01300u);
  tVexPiece& p = piece<tVexPiece>();
  EXPECT_EQ(p.mDrawWord, 0x11000u);
  EXPECT_EQ(p.getTransMode(), 45u);
  EXPECT_EQ(p.mDrawSwitch[0], 3u);
  EXPECT_EQ(p.mDrawSwitch[1], 1u);
  EXPECT_NE(p.getPathControl(), nullptr);
}

// Material n scrolls when n < 10, its mask bit is set, its speed is not 0
// and it is a standard material; 0.015 at 1/30 s adds 0.015 a frame, and
// the material shows the offset of the step before.
TEST_F(VexBase, TextureScrollRules) {
  tVexPiece& p = piece<tVexPiece>();
  cMaterialStandard standard[11];
  cMaterial plain;
  cMaterial* table[12];
  for (u32 i = 0; i < 11; ++i) table[i] = &standard[i];
  table[11] = &plain;
  p.mpMaterial = table;
  p.mMaterialNum = 12;
  p.setUVSpeed(0, 0.015f);
  p.setUVSpeed(1, 0.0f);       // speed 0
  p.mUVSpeed[2] = 0.015f;      // no mask bit
  p.setUVSpeed(3, -0.02f);
  p.setUVSpeed(10, 0.015f);    // past the ten
  p.mUVSpeed[9] = 0.015f;
  p.mUVMaterialNo |= 1u << 9;
  table[9] = &plain;           // not a standard material
  standard[1].mUVScroll.x = 0.5f;
  p.scrollUV();
  EXPECT_NEAR(p.mUVOffset[0], 0.015f, 1e-6f);
  EXPECT_FLOAT_EQ(standard[0].mUVScroll.x, 0.0f) << "the offset before the step";
  p.scrollUV();
  EXPECT_NEAR(standard[0].mUVScroll.x, 0.015f, 1e-6f);
  EXPECT_NEAR(standard[0].mUVScroll2.x, 0.015f, 1e-6f);
  EXPECT_NEAR(p.mUVOffset[3], -0.04f, 1e-6f);
  EXPECT_FLOAT_EQ(standard[1].mUVScroll.x, 0.5f) << "speed 0 leaves the material";
  EXPECT_FLOAT_EQ(p.mUVOffset[2], 0.0f);
  EXPECT_FLOAT_EQ(p.mUVOffset[9], 0.0f);
  EXPECT_EQ(p.mUVMaterialNo >> 10, 0u) << "no bit past the ten";
  for (s32 i = 2; i < 80; ++i) p.scrollUV();
  EXPECT_NEAR(p.mUVOffset[0], 0.2f, 1e-4f) << "1.2 after 80 steps wraps to 0.2";
  EXPECT_NEAR(p.mUVOffset[3], -0.6f, 1e-4f) << "-1.6 wraps to -0.6";
  p.mTimeScale = 2.0f;
  const f32 before = p.mUVOffset[0];
  p.scrollUV();
  EXPECT_NEAR(p.mUVOffset[0] - before, 0.03f, 1e-5f) << "the unit's speed factor";
  p.mpMaterial = nullptr;
  p.mMaterialNum = 0;
}

TEST_F(VexBase, PathListsOfThePlayersAndOfThePiece) {
  tVexPiece& p = piece<tVexPiece>();
  rPathList* first = p.mDrag[0].mPath.getAs<rPathList>();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(p.setResource(path(Vex::kPlayerPath[0]), 0)) << "a second list of player 0";
  EXPECT_EQ(p.mDrag[0].mPath.getAs<rPathList>(), first);
  EXPECT_NE(p.mDrag[1].mPath.get(), nullptr);
  rPathList* own = path("pawn\\em\\em47\\path\\em4701_path\\em4701");
  EXPECT_TRUE(p.setResource(own, 0));
  EXPECT_EQ(p.getOwnPathList(), own);
  p.attachOwnPath(true);
  EXPECT_EQ(p.getPathControl()->getPathList(), own);
  p.attachOwnPath(false);
  EXPECT_EQ(p.getPathControl()->getPathList(), nullptr);
}

// A grab found in player 0's hit (this piece, the grab bit) becomes a
// request the next pass, and the drag runs: the hold and path, a tick of
// 30 every 30 frames with the piece as killer, the release after 150.
TEST_F(VexBase, AGrabDragsThePlayerAlongHisPathAndHurtsHim) {
  uPlayer* p0 = player(0);
  tVexPiece& p = piece<tVexPiece>();
  const u32 sounds = soundCount();
  hitBy(*p0, p, 0x10);
  p.stepDrags();
  EXPECT_EQ(p.mPendingGrab, -1) << "no grab bit";
  hitBy(*p0, p, Vex::kGrabFlag);
  p.stepDrags();
  EXPECT_EQ(p.mPendingGrab, 0);
  p0->mHit.getDmgInfo()->Flag = false;
  p.stepDrags();
  EXPECT_EQ(p.mDrag[0].mState, Vex::kDragging) << "the request's start is taken up in the same pass";
  EXPECT_EQ(soundsSince(sounds), std::vector<s32>{Vex::kSeGrab});
  EXPECT_EQ(mpStage->getHoldCount(0), 1);
  EXPECT_EQ(p0->mHookHold, 1);
  EXPECT_EQ(p0->getPathControl()->getPathList(), p.mDrag[0].mPath.getAs<rPathList>());
  for (s32 i = 0; i < 29; ++i) frameAndLast();
  EXPECT_EQ(p0->mLife, 1000);
  frameAndLast();
  EXPECT_EQ(p0->mLife, 970);
  EXPECT_EQ(p0->mpKiller.get(), &p);
  for (s32 i = 0; i < 120; ++i) frameAndLast();
  EXPECT_EQ(p0->mLife, 970 - 4 * 30);
  EXPECT_EQ(p.mDrag[0].mState, Vex::kDragRelease);
  frameAndLast();
  EXPECT_EQ(p.mDrag[0].mState, Vex::kDragIdle);
  EXPECT_EQ(mpStage->getHoldCount(0), 0);
  EXPECT_EQ(p0->mHookHold, 0);
  EXPECT_EQ(soundsSince(sounds), (std::vector<s32>{Vex::kSeGrab, Vex::kSeRelease}));
}

TEST_F(VexBase, OnlyLocalPlayersFindTheirGrab) {
  struct Case {
    s32 kind;
    bool found;
  } cases[] = {{uPlayer::kControlPad, true}, {uPlayer::kControlComputer, false}, {uPlayer::kControlNetwork, false}};
  uPlayer* p0 = player(0);
  tVexPiece& p = piece<tVexPiece>();
  tVexPiece& other = piece<tVexPiece>();
  for (const Case& c : cases) {
    p0->mControlKind = c.kind;
    p.mPendingGrab = -1;
    hitBy(*p0, p, Vex::kGrabFlag);
    p.stepDrags();
    EXPECT_EQ(p.mPendingGrab == 0, c.found) << c.kind;
  }
  p0->mControlKind = uPlayer::kControlPad;
  hitBy(*p0, other, Vex::kGrabFlag);
  p.mPendingGrab = -1;
  p.stepDrags();
  EXPECT_EQ(p.mPendingGrab, -1) << "another piece's grab";
}

// Life 33: the first tick takes it to 3, the next one frees the player
// instead of hurting him.
TEST_F(VexBase, APlayerAtLifeThreeIsReleasedAtTheNextTick) {
  uPlayer* p0 = player(0);
  p0->mLife = 33;
  tVexPiece& p = piece<tVexPiece>();
  p.startDrag(0, 1000.0f, false);
  for (s32 i = 0; i < 31; ++i) frameAndLast();
  EXPECT_EQ(p0->mLife, 3);
  EXPECT_EQ(p.mDrag[0].mState, Vex::kDragging);
  for (s32 i = 0; i < 30; ++i) frameAndLast();
  EXPECT_EQ(p0->mLife, 3);
  EXPECT_EQ(p.mDrag[0].mState, Vex::kDragRelease);
}

// Each pause stops the ticks and the drag's time; the drag goes on after.
TEST_F(VexBase, TheDragPausesAndGoesOn) {
  uPlayer* p0 = player(0);
  tVexPiece& p = piece<tVexPiece>();
  cNoxMainState* main = cNoxMainState::get();
  ASSERT_NE(main, nullptr);
  enum Pause { kNoDamage, kEvent, kStatus };
  for (Pause pause : {kNoDamage, kEvent, kStatus}) {
    SCOPED_TRACE(pause);
    p0->mLife = 1000;
    p.startDrag(0, 100.0f, false);
    frameAndLast();
    for (s32 i = 0; i < 10; ++i) frameAndLast();
    const f32 time = p.mDrag[0].mTime;
    if (pause == kNoDamage) p.mDrag[0].mbNoDamage = 1;
    if (pause == kEvent) {
      ASSERT_TRUE(p0->startEventAction(&tVexHold::DTI, &p, 0));
    }
    if (pause == kStatus) main->setStatusFlag(Vex::kStatusSequence);
    for (s32 i = 0; i < 60; ++i) frameAndLast();
    EXPECT_EQ(p0->mLife, 1000);
    EXPECT_FLOAT_EQ(p.mDrag[0].mTime, time);
    EXPECT_EQ(p.mDrag[0].mState, Vex::kDragging);
    if (pause == kNoDamage) p.mDrag[0].mbNoDamage = 0;
    if (pause == kEvent) p0->requestAction(0, uPawn::kNetFlagLocal);
    if (pause == kStatus) main->clearStatusFlag(Vex::kStatusSequence);
    for (s32 i = 0; i < 20; ++i) frameAndLast();
    EXPECT_EQ(p0->mLife, 970) << "the tick counts on from where it stopped";
    for (s32 i = 0; i < 100; ++i) frameAndLast();
    EXPECT_EQ(p.mDrag[0].mState, Vex::kDragIdle);
  }
}

// A drag while one runs lets the hold go first, so one hold stays; a busy
// path control gets the path once it is free.
TEST_F(VexBase, ANewDragRestartsAndABusyPathWaits) {
  uPlayer* p0 = player(0);
  tVexPiece& p = piece<tVexPiece>();
  rPathList* busy = path("pawn\\em\\em47\\path\\em4703_path\\em4703");
  p0->setPathList(busy);
  p.startDrag(0, 150.0f, false);
  frameAndLast();
  EXPECT_EQ(p.mDrag[0].mbPathPending, 1);
  EXPECT_EQ(p0->getPathControl()->getPathList(), busy);
  p.startDrag(0, 150.0f, false);
  EXPECT_EQ(mpStage->getHoldCount(0), 0);
  frameAndLast();
  EXPECT_EQ(mpStage->getHoldCount(0), 1);
  p0->setPathList(nullptr);
  frameAndLast();
  EXPECT_EQ(p.mDrag[0].mbPathPending, 0);
  EXPECT_EQ(p0->getPathControl()->getPathList(), p.mDrag[0].mPath.getAs<rPathList>());
}

TEST_F(VexBase, RequestsNamingNoPlayerAreDroppedAndCounted) {
  player(0);
  tVexPiece& p = piece<tVexPiece>();
  for (s32 a : {-1, 1, 4, 99}) {
    p.onRequest(a, 0, 0);
    p.onRequest2(a, 0, 0);
  }
  EXPECT_EQ(p.mDroppedRequests, 8u);
  for (s32 n = 0; n < 4; ++n) EXPECT_EQ(p.mDrag[n].mState, Vex::kDragIdle) << n;
  p.onRequest2(0, 1, 0);
  EXPECT_EQ(p.mDrag[0].mState, Vex::kDragIdle) << "only kind 0 grabs";
  p.onRequest(0, 0, 0);
  EXPECT_EQ(p.mDrag[0].mState, Vex::kDragStart) << "offline the host's request runs at once";
  EXPECT_FLOAT_EQ(p.mDrag[0].mTime, 150.0f);
}

// The group: montage 1, its motion 0 looped, four tentacles on line 13 at
// its place with its list slot 0 and motions 1-4 looped, and the flesh
// speeds of both; the tentacles go with the group.
TEST_F(VexBase, TheGroupAndItsTentacles) {
  tVexGroup& g = make<tVexGroup>(ZeVector3(0, 0, 0));
  rMotionList* list = motions(5, 40, 0);
  g.setMotionList(list, 0);
  g.mPos = ZeVector3(100, 20, 300);
  g.setAngle(ZeVector3(0, 0.5f, 0));
  g.mScale = ZeVector3(2, 2, 2);
  g.init();
  EXPECT_EQ(g.getMontageNo(), 1);
  EXPECT_NE(g.findMotion(0), nullptr);
  EXPECT_EQ(g.mMotion[0].mMotionNo, 0u);
  EXPECT_EQ(g.mMotion[0].mAttr, 0u) << "looped";
  EXPECT_FLOAT_EQ(g.mUVSpeed[2], 0.006f);
  EXPECT_FLOAT_EQ(g.mUVSpeed[3], -0.008f);
  EXPECT_EQ(g.mUVMaterialNo, 0x3Cu);
  std::vector<uOmVex_S504*> extras;
  for (s32 k = 0; k < uOma013_Vex2B::kExtraNum; ++k) {
    uOmVex_S504* e = g.getExtra(k);
    ASSERT_NE(e, nullptr) << k;
    extras.push_back(e);
    EXPECT_EQ(e->getMoveLine(), 13u);
    EXPECT_EQ(e->mPos, g.mPos);
    EXPECT_FLOAT_EQ(e->getAngle().y, 0.5f);
    EXPECT_EQ(e->mScale, g.mScale);
    EXPECT_EQ(e->mpMotionList[0], list);
    EXPECT_EQ(e->mMotion[0].mMotionNo, u32(k + 1));
    EXPECT_FLOAT_EQ(e->mUVSpeed[4], -0.02f);
    EXPECT_EQ(e->mUVMaterialNo, 0x3Cu);
  }
  EXPECT_NE(extras[0], extras[1]);
  for (uOmVex_S504* e : extras) e->setMotionList(nullptr, 0);
  g.preDelete();
  for (s32 k = 0; k < uOma013_Vex2B::kExtraNum; ++k) EXPECT_EQ(g.getExtra(k), nullptr);
}

}  // namespace
