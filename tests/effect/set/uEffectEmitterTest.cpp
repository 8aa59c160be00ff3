// The effect emitter: the move line of its effects, one effect a raise with
// the emitter as creator, its effects ended with it, a held effect driven by
// the control bits and ended by mEndType, the start and update placements on
// a parent's joint, the camera frame, a dead parent and the Euler view of
// mQuat.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/set/uEffectEmitter.h"
#include "render/camera/uCamera.h"

namespace {

// An effect that builds nothing from its list and counts its kills.
struct RecordingEffect : uEffectVFR {
  bool buildGroups() override { return true; }
  void kill() override {
    ++mKills;
    uEffectVFR::kill();
  }
  u32 mKills = 0;
};

struct RecordingEmitter : uEffectEmitter {
  std::vector<RecordingEffect*> mMade;
  uEffectVFR* createEffect() override {
    auto* effect = new RecordingEffect;
    mMade.push_back(effect);
    return effect;
  }
};

// A parent whose joint n stands at (0, 50 n, 0), its world matrix at (100, 0, 0).
struct JointedParent : uCoord {
  ZeMatrix mJoints[4];
  JointedParent() {
    mWorldMat.m[3] = ZeVector4(100, 0, 0, 1);
    for (u32 n = 0; n < 4; ++n) mJoints[n].m[3] = ZeVector4(0, 50.0f * f32(n), 0, 1);
  }
  const ZeMatrix& getJointMatrix(s32 no) override { return no >= 0 && no < 4 ? mJoints[no] : mWorldMat; }
};

struct TestCamera : uCamera {
  ZeMatrix* getViewMatrix(ZeMatrix* out) override { return out; }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override { return out; }
};

void expectNear(const ZeVector3& v, f32 x, f32 y, f32 z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
  EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

struct EmitterRig {
  sUnit units;
  rEffectList* list = new rEffectList;
  RecordingEmitter& emitter = *new RecordingEmitter;
  explicit EmitterRig(u32 line = 5) {
    if (line != cUnit::kNoLine) units.addUnit(line, &emitter);
    emitter.setState(cUnit::kStateActive);
    emitter.init();
    emitter.setEffectList(list);
  }
  ~EmitterRig() { list->release(); }
  RecordingEffect* last() { return emitter.mMade.empty() ? nullptr : emitter.mMade.back(); }
};

TEST(EffectEmitter, EffectsMoveOnTheLineAfterTheEmitters) {
  const struct {
    u32 mLine, mAsked, mUsed;
  } cases[] = {{12, 8, 13}, {5, 20, 20}, {30, 8, 31}, {31, 8, 31}, {cUnit::kNoLine, 8, 31}};
  for (const auto& c : cases) {
    EmitterRig rig(c.mLine);
    rig.emitter.setEffectMoveLine(c.mAsked);
    EXPECT_EQ(rig.emitter.mEffectMoveLine, c.mUsed) << "line " << c.mLine;
    rig.emitter.mEmitFlag = true;
    rig.emitter.move();
    ASSERT_TRUE(rig.last());
    EXPECT_EQ(rig.last()->getMoveLine(), c.mUsed) << "line " << c.mLine;
  }
}

TEST(EffectEmitter, EachRaiseFiresOneEffectThatKnowsItsCreator) {
  EmitterRig rig;
  RecordingEmitter& e = rig.emitter;
  e.mPos = ZeVector3(1, 2, 3);
  e.mKillNo = 7;
  e.mPlaySpeed = 0.5f;
  e.mLoopFrame = 4;
  for (u32 frame = 0; frame < 3; ++frame) {
    e.mEmitFlag = true;
    e.move();
    EXPECT_FALSE(e.mEmitFlag) << "lowered the same frame";
    e.move();  // not raised: nothing
  }
  ASSERT_EQ(e.mMade.size(), 3u);
  for (RecordingEffect* effect : e.mMade) {
    EXPECT_EQ(effect->mpWatchUnit.get(), &e);
    expectNear(effect->mPos, 1, 2, 3, "at mPos");
    EXPECT_EQ(effect->mKillNo, 7);
    EXPECT_EQ(effect->mDeltaTimeCoef, 0.5f);
    EXPECT_EQ(effect->getLoopFrame(), 4u);
    EXPECT_EQ(effect->getEffectList(), rig.list);
  }
  EXPECT_EQ(e.getHeldEffect(), nullptr);
  // Without a list nothing starts.
  e.setEffectList(nullptr);
  e.mEmitFlag = true;
  e.move();
  EXPECT_EQ(e.mMade.size(), 3u);
}

// Killed (its scheduler at the stage's end), the emitter ends every effect
// it fired and the one it holds at once: on a held line, which reaps
// nothing, they are taken out and deleted; elsewhere killed.
TEST(EffectEmitter, KilledItEndsTheEffectsItStartedAtOnce) {
  for (bool held : {true, false}) {
    EmitterRig rig;
    RecordingEmitter& e = rig.emitter;
    e.mEmitFlag = true;
    e.move();
    ASSERT_EQ(e.mMade.size(), 1u);
    cUnitHandle fired(e.mMade[0]);
    rig.units.getLine(e.mEffectMoveLine)->setPause(held);
    e.kill();
    if (held)
      EXPECT_EQ(fired.get(), nullptr) << "a fired effect left on a held line";
    else
      EXPECT_FALSE(fired.get() && fired.get()->isAlive()) << "a fired effect outlives its emitter";
  }
}

TEST(EffectEmitter, AHeldEffectIsDrivenAndEndedByTheEndType) {
  const struct {
    u8 mEndType;
    bool mFinished, mKilled;
  } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {3, false, false}};
  for (const auto& c : cases) {
    EmitterRig rig;
    RecordingEmitter& e = rig.emitter;
    e.mControlFlag = uEffectEmitter::kCtrlEnd | uEffectEmitter::kCtrlPlaySpeed | uEffectEmitter::kCtrlTrans |
                     uEffectEmitter::kCtrlPlace;
    e.mEndType = c.mEndType;
    e.mEmitFlag = true;
    e.move();
    RecordingEffect* held = rig.last();
    ASSERT_EQ(e.getHeldEffect(), held);
    EXPECT_FALSE(held->mpWatchUnit.isSet()) << "a held effect has no creator link";
    held->setState(cUnit::kStateActive);
    e.mPlaySpeed = 2.0f;
    e.mEffectTrans = false;
    e.mPos = ZeVector3(0, 0, 9);
    e.move();
    EXPECT_EQ(e.mMade.size(), 1u) << "held, not started again";
    EXPECT_TRUE(e.mEmitFlag);
    EXPECT_EQ(held->mDeltaTimeCoef, 2.0f);
    EXPECT_FALSE(held->isDraw());
    expectNear(held->mPos, 0, 0, 9, "re-placed at mPos");
    e.mEmitFlag = false;
    e.move();
    EXPECT_EQ(e.getHeldEffect(), nullptr) << "end type " << int(c.mEndType);
    EXPECT_EQ(held->isFinished(), c.mFinished) << "end type " << int(c.mEndType);
    EXPECT_EQ(held->mKills, c.mKilled ? 1u : 0u) << "end type " << int(c.mEndType);
  }
  // The held effect's death lowers the emit flag.
  EmitterRig rig;
  rig.emitter.mControlFlag = uEffectEmitter::kCtrlPlace;
  rig.emitter.mEmitFlag = true;
  rig.emitter.move();
  rig.last()->setState(cUnit::kStateKill);
  rig.emitter.move();
  EXPECT_FALSE(rig.emitter.mEmitFlag);
  EXPECT_EQ(rig.emitter.getHeldEffect(), nullptr);
  // The emitter's kill kills its held effect outright, whatever mEndType.
  rig.emitter.mEmitFlag = true;
  rig.emitter.mEndType = 3;
  rig.emitter.move();
  rig.emitter.kill();
  EXPECT_EQ(rig.last()->mKills, 1u);
  EXPECT_EQ(rig.emitter.getState(), cUnit::kStateKill);
}

TEST(EffectEmitter, ParentPlacementsStartOnTheMatrixAndFollowTheBareJoint) {
  JointedParent parent;
  EmitterRig rig;
  RecordingEmitter& e = rig.emitter;
  e.setParent(&parent);
  e.mOfs = ZeVector3(0, 0, 10);
  // Kind 0: bound to joint 2 at the offset.
  e.mParentNo = 2;
  e.mEmitFlag = true;
  e.move();
  EXPECT_EQ(rig.last()->getParent(), &parent);
  EXPECT_EQ(rig.last()->mParentNo, 2);
  expectNear(rig.last()->mOfs, 0, 0, 10, "bound offset");
  // Kind 1: on the parent matrix, unbound.
  e.mParentConstType = 1;
  e.mEmitFlag = true;
  e.move();
  EXPECT_EQ(rig.last()->getParent(), nullptr);
  expectNear(rig.last()->mPos, 0, 100, 10, "joint 2 with the offset");
  // Kind 2, held and re-placed: the offset counts twice at the start (the
  // matrix carries it already), and from the next frame the effect stands
  // on the bare joint, here the one bit 0x10 names after the other bits.
  e.mParentConstType = 2;
  e.mControlFlag = uEffectEmitter::kCtrlPlace | uEffectEmitter::kCtrlParentNo;
  e.mEmitFlag = true;
  e.move();
  RecordingEffect* held = rig.last();
  expectNear(held->mPos, 0, 100, 20, "start");
  e.mParentNo = 3;
  e.move();
  expectNear(held->mPos, 0, 150, 0, "bare joint 3");
  e.mParentNo = -1;
  e.move();
  expectNear(held->mPos, 100, 0, 0, "the parent's world matrix");
}

TEST(EffectEmitter, ADeadParentIsClearedAndTheNextStartUsesMPos) {
  EmitterRig rig;
  RecordingEmitter& e = rig.emitter;
  auto* parent = new JointedParent;
  rig.units.addUnit(3, parent);
  parent->setState(cUnit::kStateActive);
  e.setParent(parent);
  e.mPos = ZeVector3(7, 8, 9);
  e.mParentConstType = 2;
  parent->setState(cUnit::kStateKill);
  e.mEmitFlag = true;
  e.move();
  EXPECT_EQ(e.getParent(), nullptr);
  expectNear(rig.last()->mPos, 7, 8, 9, "mPos");
}

TEST(EffectEmitter, TheCameraFrameTurnsPlusZOntoTheViewWithoutRoll) {
  TestCamera camera;
  const struct {
    ZeVector3 mTarget;
    u8 mType;
    ZeQuaternion mQuat;
  } cases[] = {
      {{300, 100, 400}, 1, {0, 0.316228f, 0, 0.948683f}},  // levelled: (0.6, 0, 0.8), 36.87 degrees about +Y
      {{0, 0, 0}, 1, {0, 0, 0, 0.707107f}},                 // straight down: nothing left to turn
      {{0, 500, -10}, 2, {0, 1, 0, 0}},                     // along -Z: a half turn about +Y
  };
  for (const auto& c : cases) {
    EmitterRig rig;
    RecordingEmitter& e = rig.emitter;
    camera.mCameraPos = ZeVector3(0, 500, 0);
    camera.mTargetPos = c.mTarget;
    e.setCamera(&camera);
    e.mCameraConstType = c.mType;
    const ZeMatrix m = e.calcCameraMatrix();
    ZeMatrix expected;
    uEffectVFR::quatToMatrix(ZeVector4(c.mQuat.x, c.mQuat.y, c.mQuat.z, c.mQuat.w), &expected);
    for (u32 r = 0; r < 3; ++r) expectNear(ZeVector3(m.m[r].x, m.m[r].y, m.m[r].z), expected.m[r].x,
                                           expected.m[r].y, expected.m[r].z, "rotation row");
    expectNear(ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z), 0, 500, 0, "at the camera");
    // A held effect follows the frame.
    e.mControlFlag = uEffectEmitter::kCtrlPlace;
    e.mEmitFlag = true;
    e.move();
    camera.mCameraPos = ZeVector3(0, 600, 0);
    camera.mTargetPos = c.mTarget + ZeVector3(0, 100, 0);
    e.move();
    expectNear(rig.last()->mPos, 0, 600, 0, "followed");
  }
  // The straight-down frame is the identity rotation.
  TestCamera down;
  down.mCameraPos = ZeVector3(0, 500, 0);
  down.mTargetPos = ZeVector3(0, 0, 0);
  EmitterRig rig;
  rig.emitter.setCamera(&down);
  rig.emitter.mCameraConstType = 1;
  const ZeMatrix m = rig.emitter.calcCameraMatrix();
  expectNear(ZeVector3(m.m[0].x, m.m[1].y, m.m[2].z), 1, 1, 1, "identity diagonal");
  expectNear(ZeVector3(m.m[0].y, m.m[0].z, m.m[1].z), 0, 0, 0, "identity off the diagonal");
}

TEST(EffectEmitter, TheAngleIsTheQuaternionInTheRotationOrder) {
  uEffectEmitter e;
  e.mOrder = 4;
  e.setAngle(ZeVector3(0, 1.5707964f, 0));
  EXPECT_NEAR(e.mQuat.y, 0.70710677f, 1e-5f);
  EXPECT_NEAR(e.mQuat.w, 0.70710677f, 1e-5f);
  ZeVector3 back;
  e.getAngle(&back);
  expectNear(back, 0, 1.5707964f, 0, "read back");
  e.mOrder = 0;
  e.setAngle(ZeVector3(0.3f, 0.2f, 0.1f));
  e.getAngle(&back);
  expectNear(back, 0.3f, 0.2f, 0.1f, "another order");
}

}  // namespace
