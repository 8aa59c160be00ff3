// Look-at: target angles, rate, reach and the chain's share-out; the chain
// turn (W O^-1 R O, position kept) and the eye frames against Eigen on
// seeded targets; action types, the forced search weight, eye limits of 0,
// joints outside a byte, a gone owner; the tuning resource in both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/io/ZeMemoryStream.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/adjust/rNeckXml.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "tests/game/pawn/enemy/JointTestSkeleton.h"

namespace cNeckTest {

// Checks cNeck by posing a small skeleton, lending its joints to a bare character and comparing
// the angles and matrices that come out with known values or with a double-precision Eigen model.
// The fixture owns the skeleton, the character and the neck, and a test sets the target and the
// action type, calls update() to move the offset and fill the slots, and in the chain test calls
// apply() to write the joint matrices. The last test needs no skeleton: it sends tuning values
// through the XML and native forms into a neck.
class tNeckCharacter : public uCharacter {
  ZE_DTI_DECLARE(tNeckCharacter)
};
ZE_DTI_DEFINE(tNeckCharacter, uCharacter, 0, 0)

using jointtest::Mat4;
using jointtest::toEigen;
constexpr f32 kDeg = 0.017453292f;
// Must equal the joint offsets summed in the fixture, 40 + 40 + 70, because the tests aim relative
// to the head.
constexpr f32 kHeadY = 150.0f;

// Joint numbers 1-4 the chain (each the child of the one before), 56 and 57
// the eyes under the head; joint 0 the root.
class Neck : public ::testing::Test {
protected:
  Neck() {
    mModel.setPath("neck_test");
    mOwner.mpModel = &mModel;
    mOwner.mJoint = nullptr;
    mSkeleton.build({255, 0, 1, 2, 3, 4, 4}, {0, 1, 2, 3, 4, 56, 57});
    lend();
    mSkeleton.mJoints[2].mTrans = {0, 40, 0};
    mSkeleton.mJoints[3].mTrans = {0, 40, 0};
    mSkeleton.mJoints[4].mTrans = {0, 70, 0};  // the head at y 150
    mSkeleton.mJoints[5].mTrans = {-3, 8, 9};
    mSkeleton.mJoints[6].mTrans = {3, 8, 9};
    // World matrices come from the offsets above, so this has to follow the last mTrans change.
    mSkeleton.poseWorld();
    mOwner.mDeltaTime = 1.0f;
    mNeck.setup(&mOwner, 1, 2, 3, 4, 56, 57);
  }
  // Members are destroyed in reverse order, so mSkeleton and its joint array go before mOwner. The
  // lent pointers are cleared here so that mOwner is not left holding freed joints.
  ~Neck() override {
    mOwner.mpModel = nullptr;
    mOwner.mJoint = nullptr;
    mOwner.mJointNum = 0;
    mOwner.mpJointNoMap = uModel::sNoJointMap;
    mSkeleton.mModel.mpModel = nullptr;
  }
  // Hands over raw pointers into the skeleton's vector, so it runs after build(); a later resize
  // of mJoints would leave mOwner with stale ones.
  void lend() {
    mOwner.mJoint = mSkeleton.mJoints.data();
    mOwner.mJointNum = u32(mSkeleton.mJoints.size());
    mOwner.mpJointNoMap = mSkeleton.mMap;
  }
  // Runs update until it answers false or n frames passed.
  bool frames(int n) {
    // Holds the answer of the latest update only: an earlier false does not end the loop, and n of
    // 0 gives false.
    bool ran = false;
    for (int i = 0; i < n; ++i) ran = mNeck.update();
    return ran;
  }

  rModel mModel;
  tNeckCharacter mOwner;
  jointtest::Skeleton mSkeleton;
  cNeck mNeck;
};

TEST_F(Neck, TargetAnglesAndRatesAsTheTableSays) {
  struct Case {
    ZeVector3 mTarget;
    f32 mPitch, mYaw, mRate;
  } const cases[] = {
      {{0, kHeadY, 100}, 0, 0, 0.8f},                      // straight ahead at head height
      {{0, kHeadY - 10, 10}, 45 * kDeg, 0, 0.8f},          // below: a positive pitch
      {{150, kHeadY, 0}, 0, 90 * kDeg, 0.8f - 0.15f * 0.25f},
      {{0, kHeadY, 50}, 0, 0, 0.8f},
      {{0, kHeadY, -400}, 0, -180 * kDeg, 0.65f},
  };
  for (const Case& c : cases) {
    mNeck.TARGET_WORLD_POS = c.mTarget;
    ZeVector3 v2(0, 0, 0);
    const ZeVector3 a = mNeck.calcTargetAngles(&v2);
    EXPECT_NEAR(a.x, c.mPitch, 1e-5) << c.mTarget.z;
    // Compared without wrapping, so a target straight behind has to give -180 degrees and not
    // +180.
    EXPECT_NEAR(a.y, c.mYaw, 1e-5) << c.mTarget.z;
    EXPECT_NEAR(mNeck.calcRate(), c.mRate, 1e-6) << c.mTarget.z;
  }
  // Equal ranges leave a span of zero to interpolate over; the rate expected then is exactly 1.
  mNeck.mRangeFar = mNeck.mRangeNear;
  EXPECT_EQ(mNeck.calcRate(), 1.0f);
}

TEST_F(Neck, TargetAnglesEqualEigenOnSeededTargets) {
  std::mt19937 random(7);
  std::uniform_real_distribution<f32> angle(-1.2f, 1.2f), coord(-500.0f, 500.0f);
  for (int i = 0; i < 50; ++i) {
    // One draw per statement fixes the order in which the seeded sequence is used up; drawn inside
    // a call's arguments, that order would be left to the compiler.
    const f32 ax = angle(random);
    const f32 ay = angle(random);
    const f32 az = angle(random);
    ZeMatrix r;
    ZeMatrix::makeEulerOrder(r, ZeMatrix::kOrderZXY, {ax, ay, az});
    mOwner.mQuat = jointtest::quatOf(Mat4(toEigen(r)).topLeftCorner<3, 3>());
    const f32 tx = coord(random);
    const f32 ty = coord(random);
    const f32 tz = coord(random);
    mNeck.TARGET_WORLD_POS = {tx, ty, tz};
    // The reference starts from the angles read back, not from ax, ay and az: those were composed
    // in ZXY order, while the frame below multiplies z, y and x rotations.
    const ZeVector3 b = mOwner.getAngle();
    // The look frame: qz qy qx of the owner's angles, at the head.
    const Eigen::Quaterniond q = Eigen::AngleAxisd(b.z, Eigen::Vector3d::UnitZ()) *
                                 Eigen::AngleAxisd(b.y, Eigen::Vector3d::UnitY()) *
                                 Eigen::AngleAxisd(b.x, Eigen::Vector3d::UnitX());
    // Eigen builds for column vectors; the transpose gives the row-vector form, and multiplying by
    // its transpose again below takes a world offset into the look frame.
    const Eigen::Matrix3d rows = q.toRotationMatrix().transpose();
    const Eigen::RowVector3d offset(tx, ty - kHeadY, tz);
    const Eigen::RowVector3d l = offset * rows.transpose();
    const double yaw = std::atan2(l.x(), l.z());
    // Turning by the yaw first makes the second argument the horizontal distance, and the minus
    // makes downward positive: l = (0, -10, 10) gives yaw 0, distance 10 and pitch +45 degrees.
    const double pitch = -std::atan2(l.y(), l.z() * std::cos(yaw) + l.x() * std::sin(yaw));
    ZeVector3 v2(0, 0, 0);
    const ZeVector3 a = mNeck.calcTargetAngles(&v2);
    // The remainder folds the difference into -pi to pi, so angles just either side of 180 degrees
    // count as close.
    EXPECT_NEAR(std::remainder(a.y - yaw, 2 * M_PI), 0.0, 1e-4) << i;
    EXPECT_NEAR(std::remainder(a.x - pitch, 2 * M_PI), 0.0, 1e-4) << i;
  }
}

TEST_F(Neck, ChainTurnAndEyeFramesEqualEigen) {
  std::mt19937 random(11);
  std::uniform_real_distribution<f32> angle(-0.6f, 0.6f), coord(-300.0f, 300.0f);
  for (int i = 0; i < 20; ++i) {
    const f32 ox = angle(random);
    const f32 oy = angle(random);
    const f32 oz = angle(random);
    const f32 px = coord(random);
    const f32 pz = coord(random);
    ZeMatrix::makeEulerOrder(mOwner.mWorldMat, ZeMatrix::kOrderZXY, {ox, oy, oz});
    mOwner.mWorldMat[3] = {px, 0, pz, 1};
    for (int k = 1; k <= 4; ++k) {
      const f32 bend = angle(random);
      mSkeleton.mJoints[k].mQuat = jointtest::quatOf(jointtest::rowRotation(Eigen::Vector3d::UnitX(), bend * 0.2));
    }
    // In front of the head (the owner's own angles stay zero), so in reach.
    const f32 tx = coord(random) * 0.5f;
    const f32 tz = 450.0f + coord(random) * 0.5f;
    mNeck.TARGET_WORLD_POS = {tx, kHeadY + 20, tz};
    mNeck.setActionType(cNeck::kLook);
    mNeck.FORCE_ENABLE = true;  // no motion: the forced search weight turns the chain
    mNeck.OffsetAngle = {0.2f, -0.3f, 0};
    ASSERT_TRUE(mNeck.update());
    // The pose pass in double, turning the slots as it goes.
    const Mat4 o = toEigen(mOwner.mWorldMat);
    const Mat4 oInverse = o.inverse();
    std::vector<Mat4> world(mSkeleton.mJoints.size());
    for (size_t j = 0; j < world.size(); ++j) {
      const uModel::Joint& joint = mSkeleton.mJoints[j];
      // Parents come before children in the array, so a parent's turned matrix is ready here. The
      // root's parent is 255, which is never below j, so it hangs from the owner's matrix instead.
      world[j] = jointtest::localOf(joint) * (joint.mParent < j ? world[joint.mParent] : o);
      if (j >= 1 && j <= 4) {
        const ZeVector3& s = mNeck.getSlot(u32(j - 1)).mAngle;
        Mat4 r = Mat4::Identity();
        r.topLeftCorner<3, 3>() = jointtest::rowRotation(Eigen::Vector3d::UnitZ(), s.z) *
                                  jointtest::rowRotation(Eigen::Vector3d::UnitX(), s.x) *
                                  jointtest::rowRotation(Eigen::Vector3d::UnitY(), s.y);
        // The product below turns the joint about the owner's origin, which would also swing its
        // position. Saving and restoring row 3 keeps the joint in place, while its children still
        // follow the new orientation.
        const Eigen::RowVector4d position = world[j].row(3);
        world[j] = world[j] * oInverse * r * o;
        world[j].row(3) = position;
      } else if (j >= 5) {
        ASSERT_EQ(mNeck.getEyeMode(), cNeck::kEyeLook);
        const Mat4& e = world[j];
        const Eigen::RowVector3d d(tx - e(3, 0), kHeadY + 20 - e(3, 1), tz - e(3, 2));
        const Eigen::RowVector3d l = d * e.topLeftCorner<3, 3>().transpose();
        // Both limits are stored as positive sizes, so the lower bound is negated: with 0.3 on
        // each side, a yaw of -0.5 becomes -0.3.
        const double yaw = std::clamp(std::atan2(l.x(), l.z()), double(-mNeck.mEyeLimitUp.y), double(mNeck.mEyeLimitBottom.y));
        // Uses the yaw before clamping, as a clamped one would shorten the distance: l = (3, 0, 4)
        // gives 5, but with the yaw held at 0 it would give 4 and too steep a pitch.
        const double h = l.z() * std::cos(std::atan2(l.x(), l.z())) + l.x() * std::sin(std::atan2(l.x(), l.z()));
        const double pitch = std::clamp(-std::atan2(l.y(), h), double(-mNeck.mEyeLimitUp.x), double(mNeck.mEyeLimitBottom.x));
        Mat4 eye = Mat4::Identity();
        eye.topLeftCorner<3, 3>() = jointtest::rowRotation(Eigen::Vector3d::UnitX(), pitch) *
                                    jointtest::rowRotation(Eigen::Vector3d::UnitY(), yaw);
        // The look rotation replaces the eye's own local rotation; only its offset under the
        // already turned head is kept.
        eye.row(3) << joint.mTrans.x, joint.mTrans.y, joint.mTrans.z, 1;
        world[j] = eye * world[joint.mParent];
      }
    }
    // Nothing else in this loop poses the skeleton, so apply() has to produce the matrices of all
    // seven joints, the root included.
    mNeck.apply();
    for (size_t j = 0; j < world.size(); ++j)
      EXPECT_TRUE(jointtest::near(mSkeleton.mJoints[j].mWorldMat, jointtest::fromEigen(world[j]), 1e-5))
          << "case " << i << " joint " << j;
  }
}

TEST_F(Neck, ReachWidensOnlyAfterAWithinFrame) {
  mNeck.setActionType(cNeck::kLook);
  // Moves the target on a circle of 1000 around the head at head height, so only the yaw changes:
  // 90 degrees is x 1000, z 0.
  auto yawTarget = [&](f32 degrees) {
    mNeck.TARGET_WORLD_POS = {1000 * std::sin(degrees * kDeg), kHeadY, 1000 * std::cos(degrees * kDeg)};
    mNeck.update();
    return mNeck.isWithin();
  };
  EXPECT_FALSE(yawTarget(85));
  EXPECT_TRUE(yawTarget(75));
  EXPECT_FALSE(yawTarget(95));  // no widen: 80 degrees
  // The wider limit lies between 97.5 and 99 degrees here and holds only while the previous frame
  // was within, so 75 has to come before 95.
  mNeck.mbWiden = true;
  EXPECT_TRUE(yawTarget(75));
  EXPECT_TRUE(yawTarget(95));
  EXPECT_TRUE(yawTarget(97.5f));
  EXPECT_FALSE(yawTarget(99));
  EXPECT_FALSE(yawTarget(95));  // out again: back to 80
}

TEST_F(Neck, SearchWeightIsZeroWithoutTheMotionTrackUnlessForced) {
  mNeck.setActionType(cNeck::kLook);
  mNeck.TARGET_WORLD_POS = {100, kHeadY + 30, 300};
  EXPECT_TRUE(frames(5));
  EXPECT_TRUE(mNeck.isWithin());
  EXPECT_EQ(mNeck.OffsetAngle, (ZeVector3{0, 0, 0}));
  // From here FORCE_ON decides the weight: false still holds the offset at zero, true lets it
  // close on the target over the following frames.
  mNeck.FORCE_ENABLE = true;
  mNeck.FORCE_ON = false;
  frames(5);
  EXPECT_EQ(mNeck.OffsetAngle, (ZeVector3{0, 0, 0}));
  mNeck.FORCE_ON = true;
  frames(30);
  ZeVector3 v2(0, 0, 0);
  const ZeVector3 target = mNeck.calcTargetAngles(&v2);
  EXPECT_NEAR(mNeck.OffsetAngle.x, target.x, 1e-3);
  EXPECT_NEAR(mNeck.OffsetAngle.y, target.y, 1e-3);
}

TEST_F(Neck, ShareOutByTheBodyWeight) {
  mNeck.OffsetAngle = {0.4f, -0.8f, 0};
  for (f32 w : {0.0f, 1.0f}) {
    mNeck.shareOut(w);
    // The four shares add up to 1 for any w: 0 gives 0, 0, 0.5, 0.5, so a pitch of 0.4 puts 0.2 on
    // each upper slot, and 1 gives 0.25 to each.
    const f32 lower = w * 0.25f, upper = (2 - w) * 0.25f;
    for (u32 s = 0; s < 4; ++s) {
      const f32 share = s < 2 ? lower : upper;
      EXPECT_FLOAT_EQ(mNeck.getSlot(s).mAngle.x, 0.4f * share) << w << " slot " << s;
      EXPECT_FLOAT_EQ(mNeck.getSlot(s).mAngle.y, -0.8f * share) << w << " slot " << s;
    }
  }
}

TEST_F(Neck, ActionTypesRestAndZero) {
  mNeck.setActionType(cNeck::kLook);
  mNeck.OffsetAngle = {0.3f, 0.3f, 0};
  mNeck.setActionType(cNeck::kRest);
  EXPECT_EQ(mNeck.OffsetAngle, (ZeVector3{0.3f, 0.3f, 0}));
  // Resting keeps the offset at the switch and eases it out over the frames, then changes the type
  // to kOff by itself; the check below means under 0.01 radians are left.
  frames(200);
  EXPECT_EQ(mNeck.getActionType(), cNeck::kOff);
  EXPECT_LT(mNeck.OffsetAngle.lengthSq(), 0.0001f);
  EXPECT_FALSE(mNeck.update());  // off: untouched
  mNeck.setActionType(cNeck::kRestEyes);
  mNeck.OffsetAngle = {0.3f, 0, 0};
  frames(200);
  EXPECT_EQ(mNeck.getActionType(), cNeck::kEyesOnly);
  mNeck.OffsetAngle = {0.3f, 0, 0};
  // The type is already kEyesOnly, so passing through kLook makes the next call a real change.
  // Unlike kRest, that change clears the offset at once.
  mNeck.setActionType(cNeck::kLook);
  mNeck.setActionType(cNeck::kEyesOnly);
  EXPECT_EQ(mNeck.OffsetAngle, (ZeVector3{0, 0, 0}));
}

TEST_F(Neck, AnEyeLimitOfZeroGivesNoStep) {
  mNeck.setActionType(cNeck::kLook);
  // Forced so that a zero offset can only come from the eye limits, not from a missing search
  // weight.
  mNeck.FORCE_ENABLE = true;
  mNeck.mEyeLimitUp = {0, 0, 0};      // looking up (pitch down the negative way) and left
  mNeck.mEyeLimitBottom = {-1, -1, 0};  // and the other two
  // Up and toward positive x, so the pitch meets the limit of 0 and the yaw the limit of -1.
  mNeck.TARGET_WORLD_POS = {200, kHeadY + 100, 300};
  EXPECT_TRUE(frames(3));
  EXPECT_EQ(mNeck.OffsetAngle, (ZeVector3{0, 0, 0}));
}

TEST_F(Neck, JointsOutsideAByteAndAGoneOwnerStopTheUpdate) {
  cNeck outside;
  // 260 cut to a byte would be 4, the real head joint; the slot must hold -1 instead.
  outside.setup(&mOwner, 1, 2, 3, 256 + 4, 56, 57);
  EXPECT_EQ(outside.getSlot(3).mJoint, -1);
  EXPECT_FALSE(outside.update());
  tNeckCharacter* gone = new tNeckCharacter;
  cNeck orphan;
  orphan.setup(gone, 1, 2, 3, 4, 56, 57);
  EXPECT_EQ(orphan.getOwner(), gone);
  delete gone;
  EXPECT_EQ(orphan.getOwner(), nullptr);
  EXPECT_FALSE(orphan.update());
  orphan.apply();  // nothing to turn
}

TEST_F(Neck, TheTwoHumanoidsHandOverTheirNeckFields) {
  uEm1d em;
  // Set before setup(), which copies the owner's neck fields into the neck.
  em.mbNeckEvent = 1;
  em.mNeckLimitY = 0.5f;
  uEm1e other;
  for (uCharacter* owner : {static_cast<uCharacter*>(&em), static_cast<uCharacter*>(&other)}) {
    cNeck neck;
    neck.setup(owner, 1, 2, 3, 4, 56, 57);
    EXPECT_EQ(neck.mbJointFrame, owner == &em);
    EXPECT_EQ(neck.mReach.y, owner == &em ? 0.5f : 1.5707964f);
    EXPECT_TRUE(neck.mbExtraJoint);
    EXPECT_EQ(neck.getActionType(), cNeck::kLook);
  }
  EXPECT_FALSE(mNeck.mbExtraJoint);
}

TEST(NeckResource, AppliesItsValuesAndConvertsFromTheXmlForm) {
  rNeckXml xml;
  xml.mEyeLimitAngUp = 0.1f;
  xml.mEyeLimitAngBottom = 0.2f;
  xml.mEyeLimitAngWidth = 0.3f;
  xml.mRangeNear = 50;
  xml.mRangeFar = 500;
  xml.mRateFast = 0.9f;
  xml.mRateSlow = 0.4f;
  xml.mbInfinitySearch = true;
  xml.mbUseBodyInterp = true;
  ZeMemoryStream document;
  ASSERT_TRUE(xml.save(&document));
  rNeckXml read;
  // Spans only the tell() bytes that were written, not the whole buffer.
  ZeMemoryStream in(document.getBuffer(), document.tell(), ZeMemoryStream::kReadable);
  ASSERT_TRUE(read.load(&in));
  ZeMemoryStream binary;
  ASSERT_TRUE(read.convert(&binary, 0));
  rNeck native;
  ZeMemoryStream nativeIn(binary.getBuffer(), binary.tell(), ZeMemoryStream::kReadable);
  ASSERT_TRUE(native.load(&nativeIn));
  cNeck neck;
  native.applyTo(&neck);
  // The one width value becomes the y limit on both sides.
  EXPECT_EQ(neck.mEyeLimitUp, (ZeVector3{0.1f, 0.3f, 0}));
  EXPECT_EQ(neck.mEyeLimitBottom, (ZeVector3{0.2f, 0.3f, 0}));
  EXPECT_EQ(neck.mRangeNear, 50.0f);
  EXPECT_EQ(neck.mRangeFar, 500.0f);
  EXPECT_EQ(neck.FastRate, 0.9f);
  EXPECT_EQ(neck.SlowRate, 0.4f);
  EXPECT_TRUE(neck.mbInfiniteSearch);
  EXPECT_TRUE(neck.mbBodySmoothing);
  EXPECT_EQ(native.mAttr, 22u);
  EXPECT_EQ(xml.mAttr, 15u);
  // A document that is not one leaves the defaults.
  const u8 junk[] = {'Q', 'D', 'S', 0, 6, 0, 1, 0, 0xff, 0xff};
  ZeMemoryStream bad(const_cast<u8*>(junk), sizeof(junk), ZeMemoryStream::kReadable);
  EXPECT_FALSE(native.load(&bad));
  // The earlier load left 500 here, so 300 shows that a failed load puts the default back rather
  // than keeping old values.
  EXPECT_EQ(native.mRangeFar, 300.0f);
}

}  // namespace cNeckTest
