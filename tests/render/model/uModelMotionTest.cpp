// Motion layers of the model unit: starting motions, motion numbers and lists,
// layer counts, event-sequence windows, binding a layer and advancing it
// (hold, loop, end bits, root reference wraps, interpolation countdown).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/object/ZePropertyList.h"
#include "tests/render/model/uModelMotionTestSupport.h"

namespace {

// Runs of the tests' event table 0: bits 1 over [0, 10), 2 over [10, 15),
// 4 over [15, 25); nothing from 25 on.
motionWriter::Sequence tLayerRuns() {
  motionWriter::Sequence s;
  s.pairs = {{1, 10}, {2, 5}, {4, 10}};
  return s;
}

// Root translation keys at x 1 moving 1 along z per frame, toward (1, 0,
// frames) at the end.
motionWriter::Track tLayerRootWalk(u32 frames) {
  std::vector<ZeVector3> keys;
  for (u32 i = 0; i < frames; ++i) keys.push_back({1, 0, f32(i)});
  motionWriter::Track t = tMotionVectorTrack(4, 0, keys);
  t.reference[2] = f32(frames);
  return t;
}

enum : u32 {
  kHeld30 = 0x100,  // 30 frames, no loop, event runs
  kLoop30 = 0x101,  // 30 frames, loop at 10, base translation (0, 0, 5)
  kOneFrame = 0x102,
  kEmptyNo = 0x103,    // an empty motion number
  kLoopAtEnd = 0x104,  // 30 frames whose loop frame is 30
};

class MotionLayers : public ::testing::Test {
protected:
  MotionLayers() : rig({{0, 255}, {1, 0}, {2, 1}}) {
    motionWriter::Motion held = tMotionOf(30, -1, {tLayerRootWalk(30)});
    held.sequence[0] = tLayerRuns();
    motionWriter::Motion loop = tMotionOf(30, 10, {tLayerRootWalk(30)});
    loop.sequence[0] = tLayerRuns();
    loop.sequence[0].pairs.push_back({8, 5});  // the looping one also marks [25, 30)
    loop.baseTranslation[2] = 5.0f;
    list = rig.addMotions({held, loop, tMotionOf(1, 0), std::nullopt, tMotionOf(30, 30)}, 1);
  }
  uModel::Motion& layer(u32 i) { return rig.unit.mMotion[i]; }

  tMotionRig rig;
  rMotionList* list = nullptr;
};

TEST_F(MotionLayers, SetMotionStartsTheLayerWithItsClampsAndStateExactlyBindAndCapture) {
  ASSERT_NE(list, nullptr);
  uModel& u = rig.unit;
  layer(0).mState = 0xffff;
  layer(0).mBlend = 0.25f;
  ASSERT_TRUE(u.setMotion(0, kHeld30, 8.0f, 5.0f, 1.0f, 0));
  EXPECT_EQ(layer(0).mState, 0x000a);
  EXPECT_EQ(layer(0).mBlend, 1.0f);
  EXPECT_EQ(layer(0).mInterCount, 0.0f);  // an empty base layer does not interpolate
  EXPECT_EQ(layer(0).mInterRate, 0.0f);
  EXPECT_EQ(layer(0).mAttr, 0x0004);  // loop frame -1 adds the hold
  EXPECT_EQ(layer(0).mFrameMax, 30.0f);
  // Replacing a motion on layer 0, or any other layer, interpolates.
  ASSERT_TRUE(u.setMotion(0, kLoop30, 8.0f, 5.0f, 1.0f, 0));
  EXPECT_EQ(layer(0).mInterCount, 8.0f);
  EXPECT_EQ(layer(0).mInterRate, 1.0f);
  EXPECT_EQ(layer(0).mAttr, 0);
  ASSERT_TRUE(u.setMotion(2, kLoop30, 6.0f, 0.0f, 1.0f, 0));
  EXPECT_EQ(layer(2).mInterCount, 6.0f);
  EXPECT_EQ(layer(2).mInterRate, 1.0f);

  struct Clamp {
    f32 frame, want;
  } clamps[] = {{-5.0f, 0.0f},
                {30.0f, 29.0f},
                {45.5f, 29.0f},
                {std::numeric_limits<f32>::quiet_NaN(), 0.0f},
                {12.5f, 12.5f}};
  for (const Clamp& c : clamps) {
    SCOPED_TRACE(c.frame);
    ASSERT_TRUE(u.setMotion(1, kHeld30, 0.0f, c.frame, 1.0f, 0));
    EXPECT_EQ(layer(1).mFrame, c.want);
  }
  // A loop frame at the frame count cannot be looped to: the motion holds.
  ASSERT_TRUE(u.setMotion(1, kLoopAtEnd, 0.0f, 0.0f, 1.0f, 0));
  EXPECT_EQ(layer(1).mAttr, 0x0004);
}

TEST_F(MotionLayers, SetMotionRefusals) {
  uModel& u = rig.unit;
  ASSERT_TRUE(u.setMotion(1, kHeld30, 0.0f, 12.0f, 1.0f, 0));
  // A layer at or beyond the live count changes nothing.
  const u16 numberBefore = layer(3).mMotionNo, stateBefore = layer(3).mState;
  u.mBlendNum = 3;
  EXPECT_FALSE(u.setMotion(3, kHeld30, 0.0f, 0.0f, 1.0f, 0));
  EXPECT_FALSE(u.setMotion(200, kHeld30, 0.0f, 0.0f, 1.0f, 0));
  EXPECT_EQ(layer(3).mMotionNo, numberBefore);
  EXPECT_EQ(layer(3).mState, stateBefore);

  // Unresolvable numbers reset the layer but keep the number and the state.
  for (u32 no : {0xffffu, u32(kEmptyNo), 0x120u, 0x0500u}) {
    SCOPED_TRACE(no);
    ASSERT_TRUE(u.setMotion(1, kHeld30, 0.0f, 12.0f, 1.0f, 0));
    EXPECT_NE(layer(1).mSequence[0], 0u);
    EXPECT_FALSE(u.setMotion(1, no, 4.0f, 12.0f, 1.0f, 0x0041));
    EXPECT_EQ(layer(1).mMotionNo, u16(no));
    EXPECT_EQ(layer(1).mState, 0x000a);
    EXPECT_EQ(layer(1).mAttr, 0x0001);
    EXPECT_EQ(layer(1).mInterCount, 4.0f);
    EXPECT_EQ(layer(1).mFrame, 0.0f);
    EXPECT_EQ(layer(1).mFrameMax, 0.0f);
    EXPECT_EQ(layer(1).mSequenceEnd, 0.0f);
    EXPECT_EQ(layer(1).mpSequenceTable[0], nullptr);
    EXPECT_EQ(layer(1).mSequence[0] | layer(1).mPrevSequence[0], 0u);
  }
}

TEST_F(MotionLayers, MotionNumbersAddressSlotAndIndex) {
  const uModel& u = rig.unit;
  EXPECT_EQ(u.findMotion(0x0102), list->getMotion(2));
  EXPECT_EQ(u.findMotion(0x1102), list->getMotion(2));  // bits 12-15 are not looked at
  EXPECT_EQ(u.findMotion(0xffff), nullptr);
  EXPECT_EQ(u.findMotion(0x0002), nullptr);  // empty slot
  EXPECT_EQ(u.findMotion(0x0105), nullptr);  // past the list
  EXPECT_EQ(u.findMotion(kEmptyNo), nullptr);
}

TEST_F(MotionLayers, SequenceWindowsAtStart) {
  struct Case {
    f32 frame, speed;
    u32 bits;
  } cases[] = {
      {8, 4, 3},   // [8, 12) overlaps two runs
      {10, 2, 2},  // the first run ends at 10, not after it
      {0, 10, 1},  // [0, 10)
      {12, 0, 2},  // empty window: the run holding 12
      {27, 0, 0},  // past the last run
      {24, 3, 4},  // [24, 27)
      {10, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ASSERT_TRUE(rig.unit.setMotion(1, kHeld30, 0.0f, c.frame, c.speed, 0));
    EXPECT_EQ(layer(1).mSequence[0], c.bits);
    EXPECT_EQ(layer(1).mSequence[1], 0u);
    EXPECT_EQ(layer(1).mSequenceEnd, c.frame + c.speed);
  }
  EXPECT_EQ(layer(1).mPrevSequence[0], 4u);  // the word before the last start
}

TEST_F(MotionLayers, MotionListSlotsKeepTheirReferences) {
  uModel& u = rig.unit;
  const s32 refs = list->mRefCount;
  for (uModel::Motion& m : u.mMotion) m.mState = 0;
  u.setMotionList(list, 1);
  EXPECT_EQ(list->mRefCount, refs);
  for (u32 i = 0; i < uModel::kLayerMax; ++i)
    EXPECT_EQ(u.mMotion[i].mState, i < u.mBlendNum ? 0x2 : 0x0) << i;
  // No slot 16: refused, nothing counted.
  u.setMotionList(list, 16);
  EXPECT_EQ(list->mRefCount, refs);
  u.setMotionList(list, 2);
  EXPECT_EQ(list->mRefCount, refs + 1);
  u.setMotionList(nullptr, 2);
  EXPECT_EQ(u.mpMotionList[2], nullptr);
  EXPECT_EQ(list->mRefCount, refs);
}

TEST_F(MotionLayers, LayerCountsAreClampedAndGiveEachLiveLayerFreshRecords) {
  uModel& u = rig.unit;
  u.setMotionLayerNum(9);
  EXPECT_EQ(u.mBlendNum, 8u);
  for (const uModel::Motion& m : u.mMotion) ASSERT_NE(m.mpMotionJoint, nullptr);
  u.mMotion[5].mpMotionJoint[2].mInterTrans = {1, 2, 3};
  u.setMotionLayerNum(2);
  EXPECT_EQ(u.mBlendNum, 2u);
  EXPECT_NE(u.mMotion[1].mpMotionJoint, nullptr);
  EXPECT_EQ(u.mMotion[1].mpMotionJoint[2].mInterTrans, ZeVector3());
  EXPECT_EQ(u.mMotion[1].mpMotionJoint[2].mRotTrack.mpTrack, nullptr);
  for (u32 i = 2; i < uModel::kLayerMax; ++i) EXPECT_EQ(u.mMotion[i].mpMotionJoint, nullptr) << i;

  // A unit without joints only stores the count.
  uModel bare;
  bare.setMotionLayerNum(100);
  EXPECT_EQ(bare.mBlendNum, 8u);
  for (const uModel::Motion& m : bare.mMotion) EXPECT_EQ(m.mpMotionJoint, nullptr);

  // Saved data reaches the count through the same setter.
  ZePropertyList list;
  u.registerProperties(&list);
  ZeProperty* blendNum = nullptr;
  for (u32 i = 0; i < list.count(); ++i)
    if (std::strcmp(list.getAt(i)->mpName, "mBlendNum") == 0)
      blendNum = const_cast<ZeProperty*>(list.getAt(i));
  ASSERT_NE(blendNum, nullptr);
  EXPECT_TRUE(blendNum->setU32(12));
  EXPECT_EQ(u.mBlendNum, 8u);
  EXPECT_NE(u.mMotion[7].mpMotionJoint, nullptr);
}

// One advance, observed: frame, state bits 1 and 4.
struct tAdvanceStep {
  f32 frame;
  bool passEnd, reachedEnd;
};

void tExpectAdvances(uModel& u, uModel::Motion& m, std::initializer_list<tAdvanceStep> steps) {
  int n = 0;
  for (const tAdvanceStep& s : steps) {
    SCOPED_TRACE(++n);
    u.advanceMotion();
    EXPECT_EQ(m.mFrame, s.frame);
    EXPECT_EQ(bool(m.mState & 1), s.passEnd);
    EXPECT_EQ(bool(m.mState & 4), s.reachedEnd);
  }
}

TEST_F(MotionLayers, AdvanceHoldsAndLoopsWithEndBits) {
  uModel& u = rig.unit;
  uModel::Motion& m = layer(0);
  ASSERT_TRUE(u.setMotion(0, kHeld30, 0.0f, 28.0f, 1.0f, 0));
  tExpectAdvances(u, m, {{29, true, false}, {29, true, true}, {29, true, true}});
  m.mSpeed = 0.0f;
  tExpectAdvances(u, m, {{29, false, false}});

  // Looping at 10: the wrap is decided on the frame before it, and the root
  // reference goes back by one loop's translation once.
  ASSERT_TRUE(u.setMotion(0, kLoop30, 0.0f, 29.0f, 1.0f, 0));
  u.bindMotion(0);
  m.mPrevTrans = {0, 0, 29};
  tExpectAdvances(u, m, {{10, true, true}});
  EXPECT_EQ(m.mPrevTrans, ZeVector3(0, 0, 24));
  tExpectAdvances(u, m, {{11, false, false}});
  EXPECT_EQ(m.mPrevTrans, ZeVector3(0, 0, 24));

  // Backwards from 0.5: wraps to 19.5 and the reference gains a loop.
  ASSERT_TRUE(u.setMotion(0, kLoop30, 0.0f, 0.5f, -1.0f, 0));
  u.bindMotion(0);
  m.mPrevTrans = {};
  tExpectAdvances(u, m, {{19.5f, true, true}, {18.5f, false, false}});
  EXPECT_EQ(m.mPrevTrans, ZeVector3(0, 0, 5));

  ASSERT_TRUE(u.setMotion(0, kOneFrame, 0.0f, 0.0f, 0.0f, 0));
  tExpectAdvances(u, m, {{0, true, false}, {0, true, false}});

  // A loop frame at the frame count holds instead of looping forever.
  ASSERT_TRUE(u.setMotion(0, kLoopAtEnd, 0.0f, 28.0f, 1.0f, 0));
  u.bindMotion(0);
  tExpectAdvances(u, m, {{29, true, false}, {29, true, true}});
  m.mAttr = 0;  // even without the hold bit
  m.mLoopFrame = 30.0f;
  tExpectAdvances(u, m, {{29, true, true}});

  // A layer without motion reports both end bits.
  u.mMotion[3].mState = 0;
  u.advanceMotion();
  EXPECT_EQ(u.mMotion[3].mState, 0x0005);
}

TEST_F(MotionLayers, LongStepsWrapByComputationAndBadFramesRestartAtTheLoop) {
  uModel& u = rig.unit;
  uModel::Motion& m = layer(0);
  // 3e9 frames in one step: 149999999 passes or so, and a float frame that
  // a loop subtracting 20 at a time would never move.
  ASSERT_TRUE(u.setMotion(0, kLoop30, 0.0f, 0.0f, 3.0e9f, 0));
  u.bindMotion(0);
  m.mPrevTrans = {};
  u.advanceMotion();
  EXPECT_GE(m.mFrame, 10.0f);
  EXPECT_LT(m.mFrame, 30.0f);
  const f64 passes = -m.mPrevTrans.z / 5.0;
  EXPECT_NEAR(passes, std::floor((3.0e9 - 30.0) / 20.0) + 1.0, 2.0);
  EXPECT_TRUE(m.mState & 4);

  ASSERT_TRUE(u.setMotion(0, kLoop30, 0.0f, 20.0f, -3.0e9f, 0));
  u.bindMotion(0);
  u.advanceMotion();
  EXPECT_GE(m.mFrame, 0.0f);
  EXPECT_LT(m.mFrame, 30.0f);

  for (f32 speed : {std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::quiet_NaN()}) {
    ASSERT_TRUE(u.setMotion(0, kLoop30, 0.0f, 20.0f, speed, 0));
    u.bindMotion(0);
    u.advanceMotion();
    EXPECT_EQ(m.mFrame, 10.0f) << speed;
  }
}

TEST_F(MotionLayers, SequenceBitsFollowTheLoopAndFrozenLayersKeepThem) {
  uModel& u = rig.unit;
  uModel::Motion& m = layer(0);
  ASSERT_TRUE(u.setMotion(0, kLoop30, 0.0f, 27.0f, 2.0f, 0));
  u.bindMotion(0);
  u.advanceMotion();  // to 29: [29, 31) on the timeline, with [10, 11) from the loop
  EXPECT_EQ(m.mFrame, 29.0f);
  EXPECT_EQ(m.mSequence[0], 8u | 2u);
  u.advanceMotion();  // wraps to 11: [11, 13)
  EXPECT_EQ(m.mFrame, 11.0f);
  EXPECT_EQ(m.mSequence[0], 2u);
  EXPECT_EQ(m.mPrevSequence[0], 10u);

  ASSERT_TRUE(u.setMotion(0, kHeld30, 0.0f, 8.0f, 1.0f, 0));
  u.advanceMotion();
  EXPECT_EQ(m.mSequence[0], 1u);  // [9, 10)
  u.advanceMotion();
  EXPECT_EQ(m.mSequence[0], 2u);  // [10, 11)
  EXPECT_EQ(m.mPrevSequence[0], 1u);

  // Frozen: frame and words stay, the end bits and the window end move on.
  m.mAttr |= 0x0010;
  m.mFrame = 29.0f;
  u.advanceMotion();
  EXPECT_EQ(m.mFrame, 29.0f);
  EXPECT_EQ(m.mSequence[0], 2u);
  EXPECT_EQ(m.mPrevSequence[0], 1u);
  EXPECT_EQ(m.mSequenceEnd, 30.0f);
  EXPECT_TRUE(m.mState & 1);

  // Backwards below the loop frame of a looping layer: the window [8, 10)
  // adds the frames as far before the end, [28, 30).
  ASSERT_TRUE(u.setMotion(0, kLoop30, 0.0f, 12.0f, -2.0f, 0));
  u.bindMotion(0);
  u.advanceMotion();
  EXPECT_EQ(m.mFrame, 10.0f);
  EXPECT_EQ(m.mSequence[0], 1u | 8u);
}

TEST_F(MotionLayers, InterpolationCountsDownOnTheEaseCurve) {
  uModel& u = rig.unit;
  uModel::Motion& m = layer(1);
  ASSERT_TRUE(u.setMotion(1, kLoop30, 10.0f, 0.0f, 1.0f, 0));
  u.advanceMotion();
  EXPECT_EQ(m.mInterCount, 9.0f);
  EXPECT_NEAR(m.mInterRate, 0.729f, 1e-6f);  // the default curve: t^3
  for (int i = 0; i < 9; ++i) u.advanceMotion();
  EXPECT_EQ(m.mInterCount, 0.0f);
  EXPECT_EQ(m.mInterRate, 0.0f);

  m.mInterCurve = {1.0f / 3.0f, 2.0f / 3.0f};  // the straight curve
  ASSERT_TRUE(u.setMotion(1, kLoop30, 10.0f, 0.0f, 1.0f, 0));
  u.mDeltaTime = 2.5f;
  u.advanceMotion();
  EXPECT_NEAR(m.mInterRate, 0.75f, 1e-6f);
  EXPECT_EQ(m.mFrame, 2.5f);
  // A stopped layer still counts down.
  ASSERT_FALSE(u.setMotion(1, 0xffff, 5.0f, 0.0f, 1.0f, 0));
  u.mDeltaTime = 1.0f;
  u.advanceMotion();
  EXPECT_EQ(m.mInterCount, 4.0f);
  EXPECT_NEAR(m.mInterRate, 0.8f, 1e-6f);
}

// Binding through the update: captured pose, waist adjustment, root
// references by attribute, helper joints marked by the tracks' joint types.
class MotionBinding : public ::testing::Test {
protected:
  MotionBinding() : rig({{0, 255}, {10, 0}, {11, 1}, {12, 2}, {13, 3}}) {
    motionWriter::Motion walk = tMotionOf(30, 10, {tLayerRootWalk(30)});
    walk.baseTranslation[2] = 5.0f;
    // A chain-joint track on number 10 (type 5): 11 becomes a plain helper,
    // 12 a target; the track's weight goes to all three.
    motionWriter::Track chain = tMotionVectorTrack(1, 10, {{0, 1, 0}}, 0.5f, 5);
    motionWriter::Track scale = tMotionVectorTrack(2, 13, {{2, 2, 2}});
    motionWriter::Track lost = tMotionVectorTrack(1, 200, {{1, 1, 1}});  // no joint 200
    motionWriter::Track lostRoot = tMotionQuatTrack(3, 201, {{0, 0, 0, 1}});
    rig.addMotions({walk, tMotionOf(30, 10, {chain, scale, lost, lostRoot})});
    for (u32 j = 0; j < 5; ++j) {
      rig.joint(j).mQuat = {0, 0, 0.6f, 0.8f};
      rig.joint(j).mTrans = {f32(j), 0, 0};
      rig.joint(j).mOffset = {0, f32(j), 0};
    }
    rig.unit.mWaistAdjust = 0.25f;
  }
  tMotionRig rig;
};

TEST_F(MotionBinding, CapturesThePoseAddsTheWaistAndClearsTheStartBits) {
  uModel& u = rig.unit;
  ASSERT_TRUE(u.setMotion(1, 0, 4.0f, 0.0f, 1.0f, 0));
  u.mMotion[1].mState |= 0x0010;
  u.updateMotion();
  const uModel::MotionJoint* mj = u.mMotion[1].mpMotionJoint;
  EXPECT_EQ(mj[3].mInterQuat.z, 0.6f);
  EXPECT_EQ(mj[3].mInterTrans, ZeVector3(3, 0, 0));
  EXPECT_EQ(mj[0].mInterTrans, ZeVector3(0, 0.25f, 0));
  EXPECT_EQ(u.mMotion[1].mState & 0x001a, 0);
  EXPECT_EQ(mj[0].mInterScale, ZeVector3(1, 1, 1));
}

TEST_F(MotionBinding, RootReferenceByAttribute) {
  uModel& u = rig.unit;
  uModel::Motion& m = u.mMotion[0];
  struct Case {
    u16 attr;
    f32 frame;
    bool keep;
    ZeVector3 prev;
  } cases[] = {
      {0x0000, 6.0f, false, {1, 0, 6}},      {0x0002, 6.0f, false, {0, 0, 0}},  // starts at zero
      {0x0400, 6.0f, false, {1, 0, 4}},                                         // one step (speed 2) back
      {0x0400, 2.0f, false, {0, 0, 0}},       // no step back to frame 0 or before
      {0x0000, 29.5f, false, {1, 0, 32.0f}},  // inside the last frame: half a loop on
      {0x0100, 6.0f, false, {-1, 0, 6}},      // mirrored
      {0x0100, 6.0f, true, {7, 7, 7}},        // kept through the bind, mirror or not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.attr << " " << c.frame);
    ASSERT_TRUE(u.setMotion(0, 0, 0.0f, c.frame, 2.0f, c.attr));
    m.mPrevTrans = {7, 7, 7};
    if (c.keep) m.mState |= 0x0010;
    u.bindMotion(0);
    EXPECT_EQ(m.mPrevTrans, c.prev);
    EXPECT_EQ(m.mBaseTrans, ZeVector3(0, 0, 5));
  }
  ASSERT_TRUE(u.setMotion(0, 0, 0.0f, 3.0f, 1.0f, 0x0008 | 0x1000));
  u.bindMotion(0);
  EXPECT_EQ(m.mBaseTrans, ZeVector3());
  EXPECT_EQ(m.mBaseQuat.w, 1.0f);
  EXPECT_EQ(m.mLoopFrame, 10.0f);
}

TEST_F(MotionBinding, TracksMarkHelperJointsAndBindRootTracksOfUnknownJoints) {
  uModel& u = rig.unit;
  ASSERT_TRUE(u.setMotion(0, 1, 0.0f, 0.0f, 1.0f, 0));
  u.updateMotion();
  const uModel::Motion& m = u.mMotion[0];
  EXPECT_EQ(rig.joint(1).mType, 5);
  EXPECT_EQ(rig.joint(2).mType, 2);
  EXPECT_EQ(rig.joint(3).mType, 20);
  EXPECT_EQ(rig.joint(4).mType, 0);
  for (u32 j = 1; j <= 3; ++j) {
    EXPECT_EQ(m.mpMotionJoint[j].mRotTrack.mWeight, 0.5f) << j;
    EXPECT_EQ(m.mpMotionJoint[j].mTransTrack.mWeight, 0.5f) << j;
  }
  EXPECT_NE(m.mRootRotTrack.mpTrack, nullptr);  // joint 201 does not exist
  EXPECT_NE(m.mpMotionJoint[4].mScaleTrack.mpTrack, nullptr);
  EXPECT_TRUE(m.mAttr & 0x0040);
  EXPECT_EQ(rig.joint(4).mScale, ZeVector3(2, 2, 2));
}

TEST_F(MotionLayers, LayerZeroHelpersStartReadAndStop) {
  ASSERT_NE(list, nullptr);
  uModel& u = rig.unit;
  EXPECT_EQ(u.isMotionStop(), 1u);  // nothing plays
  // The attribute's upper half is not a motion attribute.
  ASSERT_TRUE(u.setMotionLayer0(kHeld30, 0.0f, 5.0f, 1.0f, 0x10000u));
  EXPECT_EQ(layer(0).mMotionNo, kHeld30);
  EXPECT_EQ(layer(0).mFrame, 5.0f);
  EXPECT_TRUE(u.isFrameInRange(5.0f, 5.0f));
  EXPECT_TRUE(u.isFrameInRange(0.0f, 6.0f));
  EXPECT_FALSE(u.isFrameInRange(5.5f, 9.0f));
  EXPECT_EQ(u.isMotionStop(), 0u);
  layer(0).mState |= uModel::Motion::kStateReachedEnd;
  EXPECT_EQ(u.isMotionStop(), 1u);
  EXPECT_FALSE(u.setMotionLayer0(0x0f00, 0.0f, 0.0f, 1.0f, 0));  // no such motion
}

}  // namespace
