// Motion evaluation of the model unit: root motion (relative, absolute,
// blended, turned and scaled units, out-of-range values), joint poses by layer
// and attribute, mirrored layers, and the direction and length of target
// joints measured from the chain origin.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "render/model/uModelMotionMath.h"
#include "tests/render/model/uModelMotionTestSupport.h"

namespace {

// Root translation moving by `step` per frame over 30 frames.
motionWriter::Track tEvalRootLine(const ZeVector3& step) {
  std::vector<ZeVector3> keys;
  for (u32 i = 0; i < 30; ++i) keys.push_back(step * f32(i));
  return tMotionVectorTrack(4, 0, keys);
}

// Joint translation keys (i, 0, 0) at frame i, toward (30, 0, 0) at the end.
motionWriter::Track tEvalJointCount(u8 jointNo) {
  std::vector<ZeVector3> keys;
  for (u32 i = 0; i < 30; ++i) keys.push_back({f32(i), 0, 0});
  motionWriter::Track t = tMotionVectorTrack(1, jointNo, keys);
  t.reference[0] = 30.0f;
  return t;
}

const ZeQuaternion kEvalTurn = tMotionAxisAngle(0.3f, 1.0f, -0.2f, 0.7f);

enum : u32 { kAlongZ, kAlongX, kTurning, kLoopCount, kHeldCount };

class MotionEval : public ::testing::Test {
protected:
  MotionEval() : rig({{0, 255}, {1, 0}}) {
    motionWriter::Motion turning =
        tMotionOf(30, -1, {tEvalRootLine({0, 0, 2}), tMotionQuatTrack(3, 0, {kEvalTurn})});
    rig.addMotions({tMotionOf(30, -1, {tEvalRootLine({0, 0, 2})}),
                    tMotionOf(30, -1, {tEvalRootLine({2, 0, 0})}), turning,
                    tMotionOf(30, 0, {tEvalJointCount(1)}), tMotionOf(30, -1, {tEvalJointCount(1)})});
  }
  // Starts `motion` at frame 5 and runs the update that binds it: the next
  // update moves the unit by one frame's root change.
  void start(u32 layer, u32 motion, u16 attr) {
    ASSERT_TRUE(rig.unit.setMotion(layer, motion, 0.0f, 5.0f, 1.0f, attr));
  }
  tMotionRig rig;
};

TEST_F(MotionEval, RelativeRootMotionFollowsTheUnitsScaleAndHeading) {
  const ZeQuaternion yaw90 = tMotionAxisAngle(0, 1, 0, 1.5707963f);
  struct Case {
    const char* name;
    ZeVector3 scale;
    ZeQuaternion quat;
    ZeVector3 move;
  } cases[] = {
      {"plain", {1, 1, 1}, {0, 0, 0, 1}, {0, 0, 2}},
      {"scaled", {2, 2, 2}, {0, 0, 0, 1}, {0, 0, 4}},
      {"turned", {1, 1, 1}, yaw90, {2, 0, 0}},
  };
  uModel& u = rig.unit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    u.mPos = {5, 6, 7};
    u.mScale = c.scale;
    u.mQuat = c.quat;
    start(0, kAlongZ, 0);
    u.updateMotion();
    EXPECT_MOTION_VEC3_NEAR(u.mPos, 5, 6, 7, 1e-6f);  // the bind frame gives no change
    u.updateMotion();
    EXPECT_MOTION_VEC3_NEAR(u.mPos, 5 + c.move.x, 6 + c.move.y, 7 + c.move.z, 1e-5f);
    EXPECT_TRUE(tMotionSameRotation(u.mQuat, c.quat, 1e-6f));
  }
}

TEST_F(MotionEval, RootRotationTurnsTheMovementAndTheUnit) {
  uModel& u = rig.unit;
  start(0, kTurning, 0);
  u.updateMotion();
  u.updateMotion();
  // The root's heading is the constant turn: the change (0, 0, 2) is taken
  // relative to it, and the unit keeps its rotation (no change of heading).
  const ZeQuaternion back{-kEvalTurn.x, -kEvalTurn.y, -kEvalTurn.z, kEvalTurn.w};
  const ZeVector3 want = modelMotion::rotate(back, {0, 0, 2});
  EXPECT_MOTION_VEC3_NEAR(u.mPos, want.x, want.y, want.z, 1e-5f);
  EXPECT_TRUE(tMotionSameRotation(u.mQuat, {0, 0, 0, 1}, 1e-6f));

  // Absolute root: the unit takes the root translation and, with 0x0080,
  // the root rotation itself.
  start(0, kTurning, 0x0020 | 0x0080);
  u.updateMotion();
  EXPECT_MOTION_VEC3_NEAR(u.mPos, 0, 0, 10, 1e-6f);
  EXPECT_TRUE(tMotionSameRotation(u.mQuat, kEvalTurn, 1e-6f));
}

TEST_F(MotionEval, LayersWithoutRootMotionLeaveOrResetTheUnitByLayerZero) {
  uModel& u = rig.unit;
  struct Case {
    u16 attr;
    ZeVector3 pos;
    ZeQuaternion quat;
  } cases[] = {
      {0x0001, {1, 2, 3}, {0, 0.6f, 0, 0.8f}},  // no root motion: position and (normalised) rotation kept
      {0x0021, {0, 0, 0}, {0, 0.6f, 0, 0.8f}},  // absolute: the accumulated zero
      {0x0081, {1, 2, 3}, {0, 0, 0, 1}},        // absolute rotation: identity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    u.mPos = {1, 2, 3};
    u.mQuat = {0, 1.2f, 0, 1.6f};
    start(0, kAlongZ, c.attr);
    u.updateMotion();
    u.updateMotion();
    EXPECT_MOTION_VEC3_NEAR(u.mPos, c.pos.x, c.pos.y, c.pos.z, 1e-6f);
    EXPECT_TRUE(tMotionSameRotation(u.mQuat, c.quat, 1e-6f));
  }
}

TEST_F(MotionEval, TwoLayersAverageByBlend) {
  uModel& u = rig.unit;
  start(0, kAlongZ, 0);
  start(1, kAlongX, 0);
  u.updateMotion();
  u.mMotion[1].mBlend = 0.5f;
  u.updateMotion();
  EXPECT_MOTION_VEC3_NEAR(u.mPos, 1, 0, 1, 1e-6f);
  // A higher layer alone blends from no movement.
  ASSERT_FALSE(u.setMotion(0, 0xffff, 0.0f, 0.0f, 1.0f, 0));
  u.mPos = {};
  u.updateMotion();
  EXPECT_MOTION_VEC3_NEAR(u.mPos, 1, 0, 0, 1e-6f);
}

TEST_F(MotionEval, OutOfRangeOrNanRootValuesAreNotWritten) {
  uModel& u = rig.unit;
  struct Case {
    f32 x;
    f32 want;
  } cases[] = {{99999992.0f, 99999992.0f},
               {100000000.0f, 7.0f},
               {-100000000.0f, 7.0f},
               {std::numeric_limits<f32>::quiet_NaN(), 7.0f},
               {std::numeric_limits<f32>::infinity(), 7.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    tMotionRig far({{0, 255}});
    far.addMotions({tMotionOf(2, -1, {tMotionVectorTrack(4, 0, {{c.x, 0, 0}, {c.x, 0, 0}})})});
    far.unit.mPos = {7, 0, 0};
    ASSERT_TRUE(far.unit.setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0x0020));
    far.unit.updateMotion();
    EXPECT_EQ(far.unit.mPos.x, c.want);
  }
  // A rotation that does not normalise (zero after the root change) is not written.
  u.mQuat = {0, 0, 0, 0};
  start(0, kAlongZ, 0);
  u.updateMotion();
  EXPECT_EQ(u.mQuat.w, 0.0f);
  EXPECT_FALSE(std::isnan(u.mQuat.x));
}

TEST_F(MotionEval, FramesAreClampedAndWrittenBackAndWholeFramesSampled) {
  uModel& u = rig.unit;
  uModel::Motion& m = u.mMotion[0];
  struct Case {
    u32 motion;
    u16 attr;
    f32 frame, kept, sampled;
  } cases[] = {
      {kLoopCount, 0, 30.0f, 29.999f, 29.999f},  // looping: just inside the end
      {kHeldCount, 0, 30.0f, 29.0f, 29.0f},      // held: the last frame
      {kHeldCount, 0, -3.0f, 0.0f, 0.0f},
      {kHeldCount, 0x0800, 12.7f, 12.7f, 12.0f},  // sampled at the whole frame only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    ASSERT_TRUE(u.setMotion(0, c.motion, 0.0f, 0.0f, 1.0f, c.attr));
    u.updateMotion();
    m.mFrame = c.frame;
    u.evaluateMotion();
    EXPECT_EQ(m.mFrame, c.kept);
    EXPECT_NEAR(rig.joint(1).mTrans.x, c.sampled, 1e-4f);
  }
}

TEST_F(MotionEval, RootOnlyLayersAndUnanimatedJointsKeepJointPoses) {
  uModel& u = rig.unit;
  rig.joint(1).mTrans = {-1, -1, -1};
  ASSERT_TRUE(u.setMotion(0, kHeldCount, 0.0f, 4.0f, 1.0f, 0x0200));
  u.updateMotion();
  EXPECT_EQ(rig.joint(1).mTrans, ZeVector3(-1, -1, -1));
  ASSERT_TRUE(u.setMotion(0, kHeldCount, 0.0f, 4.0f, 1.0f, 0));
  rig.joint(1).mAttr = uModel::Joint::kAttrNoMotion;
  u.updateMotion();
  EXPECT_EQ(rig.joint(1).mTrans, ZeVector3(-1, -1, -1));
  rig.joint(1).mAttr = 0;
  u.updateMotion();
  EXPECT_EQ(rig.joint(1).mTrans, ZeVector3(5, 0, 0));
}

TEST(MotionMirror, MirrorPoseIsTheRotationWithYAndZNegated) {
  std::mt19937 rng(1801);
  std::uniform_real_distribution<f32> coord(-1.0f, 1.0f);
  std::vector<ZeQuaternion> qs = {
      {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, -0.6f, 0.8f, 0}};
  for (int i = 0; i < 200; ++i) {
    const f32 x = coord(rng), y = coord(rng), z = coord(rng), w = coord(rng);
    const f32 len = std::sqrt(x * x + y * y + z * z + w * w);
    qs.push_back({x / len, y / len, z / len, w / len});
  }
  for (const ZeQuaternion& q : qs) {
    ZeQuaternion m = q;
    ZeVector3 t{1, 2, 3};
    uModel::mirrorPose(&t, &m);
    EXPECT_EQ(t, ZeVector3(-1, 2, 3));
    EXPECT_TRUE(tMotionSameRotation(m, {q.x, -q.y, -q.z, q.w}, 2e-6f));
  }
  uModel::mirrorPose(nullptr, nullptr);  // nothing given, nothing done
}

TEST(MotionMirror, MirroredLayersReadThePartnersTracks) {
  // Joint 1 and 2 are partners; 3 has none; 4 names a partner past the joints.
  tMotionRig rig({{0, 255}, {1, 0, 2}, {2, 0, 1}, {3, 0, 255}, {4, 0, 77}});
  const ZeQuaternion q = tMotionAxisAngle(1, 2, 3, 0.9f);
  std::vector<motionWriter::Track> tracks;
  for (u8 no : {1, 3, 4}) {
    tracks.push_back(tMotionQuatTrack(0, no, {q}));
    tracks.push_back(tMotionVectorTrack(1, no, {{0.5f, 0.25f, 0.125f}}));
  }
  rig.addMotions({tMotionOf(1, -1, tracks)});
  const ZeQuaternion own{0, 0, 0.6f, 0.8f};
  for (u32 j = 0; j < 5; ++j) {
    rig.joint(j).mQuat = own;
    rig.joint(j).mTrans = {9, 9, 9};
  }
  ASSERT_TRUE(rig.unit.setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0x0100));
  rig.unit.updateMotion();
  EXPECT_TRUE(tMotionSameRotation(rig.joint(2).mQuat, {q.x, -q.y, -q.z, q.w}, 1e-6f));
  EXPECT_EQ(rig.joint(2).mTrans, ZeVector3(-0.5f, 0.25f, 0.125f));
  // Joint 1's partner has no tracks: its own pose, not mirrored.
  EXPECT_TRUE(tMotionSameRotation(rig.joint(1).mQuat, own, 0.0f));
  EXPECT_EQ(rig.joint(1).mTrans, ZeVector3(9, 9, 9));
  for (u32 j : {3u, 4u}) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(tMotionSameRotation(rig.joint(j).mQuat, q, 1e-6f));
    EXPECT_EQ(rig.joint(j).mTrans, ZeVector3(0.5f, 0.25f, 0.125f));
  }
}

TEST(MotionTargets, DirectionAndLengthFromTheChainOriginResetEachEvaluation) {
  // Joint 1 is a target evaluated before the chain joint 2 (parent 0), so it
  // measures from the unit's position, whatever the last evaluation left;
  // chain joint 2 makes joint 3 a helper and joint 4 its target.
  tMotionRig rig({{0, 255}, {1, 0, 255, 20}, {2, 0, 255, 5}, {3, 2}, {4, 3}});
  rig.addMotions(
      {tMotionOf(2, -1,
                 {tMotionVectorTrack(1, 0, {{0, 1, 0}}), tMotionVectorTrack(1, 1, {{3, 4, 0}}),
                  tMotionVectorTrack(1, 2, {{0, 1, 0}}), tMotionVectorTrack(1, 4, {{10, 1, 0}})})});
  uModel& u = rig.unit;
  u.mPos = {10, 0, 0};
  ASSERT_TRUE(u.setMotion(0, 0, 0.0f, 0.0f, 0.0f, 0));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    u.updateMotion();
    // Target 1: (3, 4, 0) from the unit's position.
    EXPECT_NEAR(rig.joint(1).mLength, 5.0f, 1e-6f);
    EXPECT_MOTION_VEC3_NEAR(rig.joint(1).mTrans, 0.6f, 0.8f, 0, 1e-6f);
    // Target 4 from chain joint 2's origin, the world position of joint 0
    // (10, 1, 0): (10, 1, 0) + (10, 0, 0) - (10, 1, 0).
    EXPECT_EQ(rig.joint(3).mType, 2);
    EXPECT_EQ(rig.joint(4).mType, 20);
    EXPECT_NEAR(rig.joint(4).mLength, 10.0f, 1e-6f);
    EXPECT_MOTION_VEC3_NEAR(rig.joint(4).mTrans, 1, 0, 0, 1e-6f);
  }
}

TEST(MotionTargets, ATargetAtTheOriginHasNoLengthAndZeroBlendsKeepTheFirstValue) {
  tMotionRig rig({{0, 255}, {1, 255, 255, 20}, {2, 255}});
  rig.addMotions({tMotionOf(1, -1, {tMotionVectorTrack(1, 1, {{0, 0, 0}})}),
                  tMotionOf(1, -1, {tMotionQuatTrack(0, 2, {{0, 0, 0, 1}}, 0.0f)})});
  uModel& u = rig.unit;
  rig.joint(2).mQuat = {0, 0, 0, 0};
  ASSERT_TRUE(u.setMotion(0, 0, 0.0f, 0.0f, 0.0f, 0));
  ASSERT_TRUE(u.setMotion(1, 1, 0.0f, 0.0f, 0.0f, 0));
  u.updateMotion();
  EXPECT_EQ(rig.joint(1).mLength, 0.0f);
  EXPECT_EQ(rig.joint(1).mTrans, ZeVector3());
  // Layer 1 blends a zero rotation toward identity by weight 0: a blend of
  // no length keeps the zero, no value that is not a number appears.
  EXPECT_EQ(rig.joint(2).mQuat.w, 0.0f);
  EXPECT_FALSE(std::isnan(rig.joint(2).mQuat.x));
}

}  // namespace
