// Joint helper: both passes against Eigen on seeded skeletons; the fade ramps
// as a table; the twist running past a half turn and restarting after
// clearWork; the short-arc and near-equal blends; symmetry links, the layer
// flag, the switches and joint numbers outside a byte.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/flow/script/resource/rJointEx.h"
#include "game/pawn/enemy/cJointEx.h"
#include "tests/game/pawn/enemy/JointTestSkeleton.h"

namespace cJointExTest {

using jointtest::Mat4;
using jointtest::Skeleton;
using jointtest::toEigen;

// Joints are given by number, not by index. With decJnt at -1 there is no fade, and the joint gets
// the full share pct of the twist measured on ref.
cJointTwist* twist(s32 jnt, s32 ref, s32 axis, f32 pct, s32 decJnt = -1, s32 decAxis = 0, f32 a0 = 0,
                   f32 a1 = 0) {
  cJointTwist* e = new cJointTwist;
  e->Jnt = jnt;
  e->Ref = ref;
  e->Axis = axis;
  e->Pct = pct;
  e->DecJnt = decJnt;
  e->DecAxis = decAxis;
  e->DecAng0 = a0;
  e->DecAng1 = a1;
  return e;
}

// pct is the share of joint a: 1 gives a's rotation and 0 gives b's.
cJointCombi* combi(s32 jnt, s32 a, s32 b, f32 pct) {
  cJointCombi* e = new cJointCombi;
  e->Jnt = jnt;
  e->RefA = a;
  e->RefB = b;
  e->PctA = pct;
  return e;
}

cJointSymmetry* symmetry(s32 a, s32 b) {
  cJointSymmetry* e = new cJointSymmetry;
  e->Jnt1 = a;
  e->Jnt2 = b;
  return e;
}

// ---- The twist pass as written, in double: fade, measured twist with the
// memory, the turn about the axis.
struct TwistReference {
  // The last angle stored for this record, between -pi and pi. It is left alone while the twist
  // runs past a half turn.
  double mLast = 0.0;
  // Returns the new world matrix of Jnt without writing it. The measured joints are read from
  // their local poses, but the parent's world matrix is read as it stands, so results of earlier
  // records count once the caller has stored them. Jnt must not be the root, whose parent index
  // 255 names no joint.
  Mat4 apply(const cJointTwist& e, Skeleton& s) {
    double w = 0.0;
    if (e.DecJnt != -1) {
      const Eigen::Matrix3d d = jointtest::localOf(s.byNumber(u8(e.DecJnt))).topLeftCorner<3, 3>();
      const Eigen::Vector3d a = Eigen::Vector3d::Unit(e.DecAxis);
      // In row form this is the axis as the joint's local rotation turns it; the bend is the angle
      // in degrees between it and the unturned axis.
      const Eigen::Vector3d v = a.transpose() * d;
      const double bend = std::acos(std::clamp(a.dot(v) / v.norm(), -1.0, 1.0)) * 180.0 / M_PI;
      const double a0 = e.DecAng0, a1 = e.DecAng1;
      // The ramp runs from a0 to a1 in either direction. At a bend of 45, both 30 to 60 and 60 to
      // 30 give 0.5: 15 / 30 and -15 / -30.
      if (a0 < a1)
        w = bend < a0 ? 0.0 : bend > a1 ? 1.0 : (bend - a0) / (a1 - a0);
      else
        w = bend > a0 ? 0.0 : bend < a1 ? 1.0 : (bend - a0) / (a1 - a0);
    }
    // The three axes follow in cyclic order: Axis 2 gives 2, 0, 1. Values other than 1 and 2 fall
    // back to X, so 3 is usable too.
    const int ia = e.Axis == 1 ? 1 : e.Axis == 2 ? 2 : 0, ib = (ia + 1) % 3, ic = (ia + 2) % 3;
    const Eigen::Matrix3d m = jointtest::localOf(s.byNumber(u8(e.Ref))).topLeftCorner<3, 3>();
    const Eigen::Vector3d turnedA = m.row(ia), turnedC = m.row(ic);
    // The direction the third axis would have if the joint had bent but not twisted. For the
    // identity it is the third axis itself, which makes the twist 0. The angle from here to the
    // real third axis is the twist.
    const Eigen::Vector3d ref = turnedA.cross(Eigen::Vector3d::Unit(ib));
    double f = std::acos(std::clamp(ref.dot(turnedC) / (ref.norm() * turnedC.norm()), -1.0, 1.0));
    // The arc cosine has no sign, so the cross product supplies it. If the sign flips while the
    // memory is beyond a quarter turn on the other side, the twist has passed the half turn: a
    // full turn is added or taken off and the memory stays. With 2.5 stored, a turn of 3.5
    // measures as -2.78 and becomes 3.5 again.
    if (ref.cross(turnedC).dot(turnedA) >= 0) {
      if (mLast < -M_PI / 2) f -= 2 * M_PI; else mLast = f;
    } else {
      f = -f;
      if (mLast > M_PI / 2) f += 2 * M_PI; else mLast = f;
    }
    Mat4 rot = Mat4::Identity();
    rot.topLeftCorner<3, 3>() = jointtest::rowRotation(Eigen::Vector3d::Unit(ia), (1 - w) * e.Pct * f);
    uModel::Joint& j = s.byNumber(u8(e.Jnt));
    // With row vectors the leftmost factor acts first: the twist, then the joint's own pose, then
    // the parent.
    return rot * jointtest::localOf(j) * toEigen(s.mJoints[j.mParent].mWorldMat);
  }
};

// The combination as written, through Eigen's own slerp.
Mat4 combiReference(const cJointCombi& e, Skeleton& s) {
  // Eigen wants the column form, hence the transpose of the row-form rotation.
  auto quat = [&](s32 no) {
    return Eigen::Quaterniond(Eigen::Matrix3d(toEigen(s.byNumber(u8(no)).mWorldMat).topLeftCorner<3, 3>().transpose()));
  };
  // The blend starts at RefB and ends at RefA, so PctA is the distance travelled towards RefA.
  // Eigen's slerp takes the short arc by itself.
  const Eigen::Quaterniond q = quat(e.RefB).slerp(e.PctA, quat(e.RefA));
  // Starting from the joint's own matrix keeps its translation; only the rotation block is
  // replaced.
  Mat4 out = toEigen(s.byNumber(u8(e.Jnt)).mWorldMat);
  out.topLeftCorner<3, 3>() = q.toRotationMatrix().transpose();
  return out;
}

class JointEx : public ::testing::Test {
protected:
  // The resource is reference counted. The fixture holds one reference for the whole test, and a
  // helper given the resource holds its own.
  JointEx() { mResource = new rJointEx; }
  ~JointEx() override { mResource->release(); }
  // A straight chain of joints 1-4 (indices 0-3), every pose the identity.
  void buildChain() { mSkeleton.build({255, 0, 1, 2}, {1, 2, 3, 4}); }
  // The angle of joint no's world rotation about X.
  f32 turnAboutX(u8 no) {
    // In row form a turn about X has its cosine at [1][1] and its sine at [1][2]. The result lies
    // between -pi and pi and means something only for turns about X.
    const ZeMatrix& m = mSkeleton.byNumber(no).mWorldMat;
    return std::atan2(m[1][2], m[1][1]);
  }
  Skeleton mSkeleton;
  rJointEx* mResource;
};

TEST_F(JointEx, BothPassesEqualEigenOnSeededSkeletons) {
  for (u32 seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    mSkeleton.buildSeeded(24, random);
    rJointEx* resource = new rJointEx;
    // Numbers start at 2 to leave out the root, which has no parent matrix to build on. Axis runs
    // to 3 to cover the fallback to X.
    std::uniform_int_distribution<s32> joint(2, 24), axis(0, 3);
    std::uniform_real_distribution<f32> share(0.0f, 1.0f), degrees(0.0f, 180.0f);
    for (int i = 0; i < 6; ++i) {
      // Each value is drawn in its own statement, because the order in which function arguments
      // are evaluated is not fixed and the sequence would otherwise depend on the compiler.
      const s32 jnt = joint(random);
      const s32 ref = joint(random);
      const s32 ax = axis(random);
      const f32 pct = share(random);
      const s32 dec = joint(random);
      const s32 decAxis = axis(random) % 3;
      const f32 a0 = degrees(random);
      const f32 a1 = degrees(random);
      // Records alternate between fading and not fading. The two angles are drawn independently,
      // so ramps in both directions can occur.
      resource->add(rJointEx::kRowTwist, twist(jnt, ref, ax, pct, i % 2 ? -1 : dec, decAxis, a0, a1));
    }
    for (int i = 0; i < 4; ++i) {
      const s32 jnt = joint(random);
      const s32 a = joint(random);
      const s32 b = joint(random);
      const f32 pct = share(random);
      resource->add(rJointEx::kRowCombi, combi(jnt, a, b, pct));
    }
    cJointEx helper(&mSkeleton.mModel);
    helper.setResource(resource);
    resource->release();
    // Two frames: the second one measures against the memory of the first.
    for (int frame = 0; frame < 2; ++frame) {
      mSkeleton.poseWorld();
      std::vector<TwistReference> memory(6);
      // The reference starts from the helper's memory as it was before this frame's update; in the
      // first frame both start at zero.
      if (frame == 1)
        for (u32 i = 0; i < 6; ++i) memory[i].mLast = helper.getWork()[i];
      std::vector<Mat4> expected;
      Skeleton& s = mSkeleton;
      for (u32 i = 0; i < 6; ++i) {
        const cJointTwist& e = *resource->getTwist(i);
        expected.push_back(memory[i].apply(e, s));
        // Each result is stored at once because later records may read this joint. The order is
        // part of what is compared: all twists first, then the combinations on top of them.
        s.byNumber(u8(e.Jnt)).mWorldMat = jointtest::fromEigen(expected.back());
      }
      for (u32 i = 0; i < 4; ++i) {
        const cJointCombi& e = *resource->getCombi(i);
        expected.push_back(combiReference(e, s));
        s.byNumber(u8(e.Jnt)).mWorldMat = jointtest::fromEigen(expected.back());
      }
      // The Eigen pass wrote its results; the helper runs on the pose again.
      const std::vector<uModel::Joint> eigenResult = mSkeleton.mJoints;
      // The reference pass wrote into the same joints, so without a new pose the helper would
      // start from already twisted matrices.
      mSkeleton.poseWorld();
      helper.update();
      for (size_t k = 0; k < eigenResult.size(); ++k)
        EXPECT_TRUE(jointtest::near(mSkeleton.mJoints[k].mWorldMat, eigenResult[k].mWorldMat, 1e-5))
            << "seed " << seed << " frame " << frame << " joint " << k;
    }
  }
}

TEST_F(JointEx, FadeRampsAsTheTableSays) {
  struct Case {
    f32 mA0, mA1, mBend, mFade;
  } const cases[] = {
      {30, 60, 30, 0}, {30, 60, 45, 0.5f}, {30, 60, 60, 1}, {30, 60, 90, 1}, {30, 60, 10, 0},
      {60, 30, 90, 0}, {60, 30, 45, 0.5f}, {60, 30, 10, 1},
      // Equal angles: a step, the angle itself fading fully.
      {40, 40, 50, 0}, {40, 40, 40, 1}, {40, 40, 30, 1},
  };
  constexpr f32 kTwist = 0.6f;
  for (const Case& c : cases) {
    buildChain();
    mSkeleton.byNumber(2).mQuat = jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitX(), kTwist));
    // Joint 4 bent about Z: its X axis leaves X by the bend.
    mSkeleton.byNumber(4).mQuat =
        jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitZ(), c.mBend * M_PI / 180.0));
    mSkeleton.poseWorld();
    rJointEx* resource = new rJointEx;
    // Joint 3 takes over joint 2's twist and fades with joint 4. The bend lies further down the
    // chain, so it does not disturb the angle read from joint 3.
    resource->add(rJointEx::kRowTwist, twist(3, 2, 0, 1.0f, 4, 0, c.mA0, c.mA1));
    cJointEx helper(&mSkeleton.mModel);
    helper.setResource(resource);
    resource->release();
    // Joint 3 inherits 0.6 from its parent and adds the unfaded part of another 0.6: a fade of 0.5
    // gives 0.9, a full fade leaves 0.6.
    helper.update();
    // Joint 3's own pose is the identity, its parent turned by kTwist about X.
    EXPECT_NEAR(turnAboutX(3), kTwist + (1 - c.mFade) * kTwist, 1e-5)
        << c.mA0 << "/" << c.mA1 << " at " << c.mBend;
  }
}

TEST_F(JointEx, TwistRunsOnPastAHalfTurnAndRestartsAfterClearWork) {
  buildChain();
  mResource->add(rJointEx::kRowTwist, twist(4, 2, 0, 1.0f));  // DecJnt -1: the full share
  cJointEx helper(&mSkeleton.mModel);
  helper.setResource(mResource);
  uModel::Joint& ref = mSkeleton.byNumber(2);
  // Joint 4's parent stays at the identity, so its world turn is the twist itself.
  for (f32 turn = 0.25f; turn < 6.0f; turn += 0.25f) {
    ref.mQuat = jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitX(), turn));
    mSkeleton.poseWorld();
    // This has to come after poseWorld(), which would carry joint 2's turn down the chain, and
    // before the update, which reads the parent's matrix.
    mSkeleton.byNumber(3).mWorldMat = ZeMatrix::identity();
    helper.update();
    const ZeMatrix& m = mSkeleton.byNumber(4).mWorldMat;
    // The turn is read from the matrix modulo a full turn; the memory holds the principal value.
    EXPECT_NEAR(std::remainder(std::atan2(m[1][2], m[1][1]) - turn, 2 * M_PI), 0.0, 1e-5) << turn;
    EXPECT_LE(std::fabs(helper.getWork()[0]), f32(M_PI) + 1e-6f);
  }
  // At 3.5 the memory still holds 2.5 from before the half turn; a fresh
  // memory measures -2.78 instead.
  ref.mQuat = jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitX(), 2.5));
  mSkeleton.poseWorld();
  helper.update();
  ref.mQuat = jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitX(), 3.5));
  mSkeleton.poseWorld();
  helper.update();
  EXPECT_NEAR(helper.getWork()[0], 2.5f, 1e-5);
  // Only the remembered angles go back to zero; the array stays. Measured from zero there is no
  // half turn to continue, so the next update stores the principal value 3.5 - 2 pi.
  helper.clearWork();
  EXPECT_EQ(helper.getWork()[0], 0.0f);
  helper.update();
  EXPECT_NEAR(helper.getWork()[0], 3.5f - 2 * f32(M_PI), 1e-5);
}

TEST_F(JointEx, CombinationTakesEitherEndBlendsTheShortWayAndCopesWithEqualRotations) {
  const Eigen::Vector3d x = Eigen::Vector3d::UnitX();
  struct Case {
    const char* mName;
    double mA, mB;  // turns of RefA and RefB about X
    f32 mPct;
    double mExpected;  // turn of the result about X
  } const cases[] = {
      {"PctA 1 gives RefA", 0.4, -1.1, 1.0f, 0.4},
      {"PctA 0 gives RefB", 0.4, -1.1, 0.0f, -1.1},
      {"halfway", 0.4, -1.0, 0.5f, -0.3},
      // 170 and 190 degrees: the short way passes through 180, not 0.
      {"opposite signs, short way", 170 * M_PI / 180, 190 * M_PI / 180, 0.5f, M_PI},
      {"equal rotations blend linearly", 0.7, 0.7, 0.3f, 0.7},
  };
  for (const Case& c : cases) {
    buildChain();
    // The combination reads world matrices, so they are set directly. A call to poseWorld() after
    // this would overwrite them.
    mSkeleton.byNumber(2).mWorldMat = jointtest::fromEigen([&] {
      Mat4 m = Mat4::Identity();
      m.topLeftCorner<3, 3>() = jointtest::rowRotation(x, c.mA);
      return m;
    }());
    mSkeleton.byNumber(3).mWorldMat = jointtest::fromEigen([&] {
      Mat4 m = Mat4::Identity();
      m.topLeftCorner<3, 3>() = jointtest::rowRotation(x, c.mB);
      return m;
    }());
    mSkeleton.byNumber(4).mWorldMat[3] = {5, 6, 7, 1};
    rJointEx* resource = new rJointEx;
    resource->add(rJointEx::kRowCombi, combi(4, 2, 3, c.mPct));
    cJointEx helper(&mSkeleton.mModel);
    helper.setResource(resource);
    resource->release();
    helper.update();
    const ZeMatrix& m = mSkeleton.byNumber(4).mWorldMat;
    // The remainder makes pi and -pi the same turn, which the case through 180 degrees needs.
    EXPECT_NEAR(std::remainder(std::atan2(m[1][2], m[1][1]) - c.mExpected, 2 * M_PI), 0.0, 1e-5) << c.mName;
    // The angle above says nothing about a tilt away from X; this check rules one out.
    EXPECT_NEAR(m[0][0], 1.0f, 1e-5) << c.mName;
    EXPECT_EQ(m[3], (ZeVector4{5, 6, 7, 1})) << c.mName << ": the translation is kept";
  }
}

TEST_F(JointEx, SymmetryLinksOnlyWhenTheModelCameFirst) {
  buildChain();
  mResource->add(rJointEx::kRowSymmetry, symmetry(2, 4));
  mResource->add(rJointEx::kRowSymmetry, symmetry(3, 99));  // 99: no such joint
  // The early helper must run first: once the second one has linked the joints, the missing link
  // could no longer be seen.
  cJointEx early;
  early.setResource(mResource);
  early.setModel(&mSkeleton.mModel);
  EXPECT_EQ(mSkeleton.byNumber(2).mSymmetry, uModel::kNoJoint);
  cJointEx helper(&mSkeleton.mModel);
  helper.setResource(mResource);
  // The link stores the index of the partner, not its number, and is made on both joints.
  EXPECT_EQ(mSkeleton.byNumber(2).mSymmetry, 3);  // joint 4 sits at index 3
  EXPECT_EQ(mSkeleton.byNumber(4).mSymmetry, 1);
  EXPECT_EQ(mSkeleton.byNumber(3).mSymmetry, uModel::kNoJoint);
}

TEST_F(JointEx, SwitchesSkipRecordsAndJointsOutsideAByte) {
  buildChain();
  mSkeleton.byNumber(2).mQuat = jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitX(), 0.5));
  mSkeleton.poseWorld();
  const std::vector<uModel::Joint> posed = mSkeleton.mJoints;
  // The comparison is exact, because a skipped record must leave the matrix untouched and not
  // merely write back something close.
  auto unchanged = [&] {
    for (size_t k = 0; k < posed.size(); ++k)
      if (!(toEigen(mSkeleton.mJoints[k].mWorldMat) == toEigen(posed[k].mWorldMat))) return false;
    return true;
  };
  // 256 and 257 would name joints 1 and 2 if the number were cut to a byte;
  // DecAxis 3 names no axis.
  mResource->add(rJointEx::kRowTwist, twist(256 + 4, 2, 0, 1.0f));
  mResource->add(rJointEx::kRowTwist, twist(4, 2, 0, 1.0f, 3, 3, 10, 20));
  mResource->add(rJointEx::kRowCombi, combi(4, 257, 2, 0.5f));
  cJointEx helper(&mSkeleton.mModel);
  helper.setResource(mResource);
  helper.update();
  EXPECT_TRUE(unchanged());

  // A valid record at last: joints 1 and 2 are 0.5 apart, so joint 4 would move from 0.5 to 0.25
  // if the combination ran. The loop tries inactive, asleep and combination asleep in turn, each
  // of which must hold it back.
  mResource->add(rJointEx::kRowCombi, combi(4, 1, 2, 0.5f));
  for (int mode = 0; mode < 3; ++mode) {
    helper.Active = mode != 0;
    helper.Sleep = mode == 1;
    helper.SleepCombination = mode == 2;
    helper.update();
    EXPECT_TRUE(unchanged()) << mode;
  }
  // The last round left the helper active and awake, so this switch is the only one still
  // blocking.
  helper.SleepCombination = false;
  helper.update();
  EXPECT_FALSE(unchanged());
}

TEST_F(JointEx, ResourceKeepsOrRestartsTheMemory) {
  buildChain();
  mResource->add(rJointEx::kRowTwist, twist(4, 2, 0, 1.0f));
  cJointEx helper(&mSkeleton.mModel);
  helper.setResource(mResource);
  mSkeleton.byNumber(2).mQuat = jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitX(), 1.0));
  mSkeleton.poseWorld();
  helper.update();
  EXPECT_NEAR(helper.getWork()[0], 1.0f, 1e-5);
  // Setting the resource it already has must not restart the memory, or a twist beyond a half turn
  // would jump.
  helper.setResource(mResource);
  EXPECT_NEAR(helper.getWork()[0], 1.0f, 1e-5);
  rJointEx* other = new rJointEx;
  other->add(rJointEx::kRowTwist, twist(4, 2, 0, 1.0f));
  other->add(rJointEx::kRowTwist, twist(3, 2, 0, 1.0f));
  helper.setResource(other);
  other->release();
  // A different resource brings a new array, one entry per twist record, starting at zero.
  ASSERT_EQ(helper.getWorkNum(), 2u);
  EXPECT_EQ(helper.getWork()[0], 0.0f);
  EXPECT_EQ(helper.getWork()[1], 0.0f);
  helper.setResource(nullptr);
  // Without a resource there is no array at all, so a caller has to expect null here.
  EXPECT_EQ(helper.getWork(), nullptr);
  EXPECT_EQ(helper.getResource(), nullptr);
}

TEST_F(JointEx, LayerFlagFollowsTheSwitchByte) {
  buildChain();
  cJointEx helper(&mSkeleton.mModel);
  // A bit already present in one layer shows that the other attributes survive: 0x40 becomes 0x140
  // and then 0x40 again.
  mSkeleton.mModel.mMotion[3].mAttr = 0x40;
  helper.mLayerFlagOn = 1;
  helper.applyLayerFlag();
  for (const uModel::Motion& layer : mSkeleton.mModel.mMotion) EXPECT_TRUE(layer.mAttr & cJointEx::kLayerFlag);
  EXPECT_EQ(mSkeleton.mModel.mMotion[3].mAttr, 0x140);
  // Clearing takes the value 2; the byte is not a plain on and off.
  helper.mLayerFlagOn = 2;
  helper.applyLayerFlag();
  for (const uModel::Motion& layer : mSkeleton.mModel.mMotion) EXPECT_FALSE(layer.mAttr & cJointEx::kLayerFlag);
  EXPECT_EQ(mSkeleton.mModel.mMotion[3].mAttr, 0x40);
}

TEST_F(JointEx, RecordsOfAnotherClassAreNotHandedOut) {
  // The row does not vouch for the class of its records. getTwist() checks it and gives null, as
  // it does for an index past the end.
  mResource->add(rJointEx::kRowTwist, combi(1, 2, 3, 0.5f));
  EXPECT_EQ(mResource->getTwist(0), nullptr);
  EXPECT_EQ(mResource->getTwist(1), nullptr);
  // kRowNum is one past the last row, so add() must refuse it.
  EXPECT_FALSE(mResource->add(rJointEx::kRowNum, twist(1, 2, 0, 1)));
}

}  // namespace cJointExTest
