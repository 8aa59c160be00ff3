// Foot ground adjustment through the real stage collision: the switch, where
// the foot lands, how it tilts, the surfaces that do not count as ground, the
// contact bits over a sequence of calls and the query it makes.
#include <cmath>
#include <cstring>
#include <vector>

#include "render/model/uModelFoot.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"
#include "tests/render/model/uModelJointTestSupport.h"

namespace {

// Seeded rotation and translation of a foot's world matrix.
ZeMatrix footTestWorld(std::mt19937& random, const ZeVector3& t) {
  const Eigen::Matrix3d r = jointTestRotation(jointTestQuat(random));
  ZeMatrix m;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) m[i][c] = f32(r(i, c));
  // Row 3 carries the translation and rows 0 to 2 the axes, the same layout that placeFoot() and
  // footPos() rely on.
  m[3] = {t.x, t.y, t.z, 1.0f};
  return m;
}

// The mesh moved along z, so several ramps share one stage.
SbcBuilder::Mesh footTestShifted(SbcBuilder::Mesh mesh, f32 dz) {
  // The mesh is taken by value, so the caller's copy stays as it was. A shift along z leaves the
  // slope of a ramp unchanged.
  for (SbcBuilder::Part& part : mesh.mParts)
    for (ZeVector3& v : part.mVertices) v.z += dz;
  return mesh;
}

// Row 3 is left out because the tests check the foot's position separately. An eps of 0 demands
// equal values.
void footTestExpectRows(const ZeMatrix& a, const ZeMatrix& b, f32 eps) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], eps) << r << "," << c;
}

}  // namespace

// Sets a one-joint rig against a real collision stage. The joint has number 0 and no parent (255),
// and its world matrix is written directly, so adjustFoot() can be tested without running a joint
// pass first.
class ModelFoot : public ::testing::Test {
protected:
  void SetUp() override { mHand.build({255}, {0}); }
  uModel& unit() { return mHand.mUnit; }
  uModel::Joint& foot() { return mHand.mJoints[0]; }
  void placeFoot(const ZeVector3& p) { foot().mWorldMat[3] = {p.x, p.y, p.z, 1.0f}; }
  ZeVector3 footPos() { return {foot().mWorldMat[3].x, foot().mWorldMat[3].y, foot().mWorldMat[3].z}; }
  // The contact that the adjustment's own segment finds, asked directly.
  ZeVector3 contactOf(const ZeVector3& start, const ZeVector3& end, sCollision::HitInfo* hit = nullptr) {
    sCollision::HitInfo own;
    // A hit shows in the low two bits of the result. The query is the one the adjustment uses, so
    // both accept the same surfaces. The expectation is not fatal: after a miss the function still
    // returns the point in the hit record.
    EXPECT_NE(mStage->findSegment(ZeSegment(start, end), 0, hit ? hit : &own, &mfoot::queryInfo()) & 3u, 0u);
    return hit ? hit->mPoint : own.mPoint;
  }

  // Members are destroyed in reverse order, so the stage is there before the hand and outlasts it.
  sCollisionTest::Stage mStage;
  HandModel mHand;
};

TEST_F(ModelFoot, SwitchedOffChangesNothing) {
  mStage.add(SbcTestMeshes::floor());
  std::mt19937 random(41);
  const ZeMatrix before = footTestWorld(random, {0, -5, 0});
  foot().mWorldMat = before;
  // The foot is at y -5 and the segment starts at 90, so it crosses the floor and only the switch
  // prevents a landing. The contact bits in 0x02 and 0x0F must survive, unlike after a miss, which
  // clears them.
  for (const u8 attr : {u8(0x00), u8(0x02), u8(0x0F)}) {
    foot().mAttr = attr;
    unit().mFootAdjust = false;
    const ZeVector3 start(0, 90, 0);
    EXPECT_FALSE(unit().adjustFoot(&foot(), &start));
    EXPECT_EQ(foot().mAttr, attr);
    EXPECT_EQ(std::memcmp(&foot().mWorldMat, &before, sizeof before), 0);
  }
}

TEST_F(ModelFoot, LandsOnTheContactHeelHeightBackAlongTheSegment) {
  mStage.add(SbcTestMeshes::step(100.0f, 30.0f, 300.0f));
  unit().mAnkleAdjust = false;
  struct Case {
    ZeVector3 start, foot;
    f32 heel;
    f32 groundY;
  };
  const Case cases[] = {
      {{10, 100, 20}, {10, -5, 20}, 0.0f, 0.0f},    // below the floor: raised onto it
      {{10, 100, 20}, {10, -0.25f, 20}, 0.0f, 0.0f},  // just below it
      {{10, 100, 20}, {10, 0, 20}, 0.1f, 0.0f},     // contact at the joint: 0.1 higher
      {{10, 100, 20}, {10, 3, 20}, 5.0f, 0.0f},     // the segment reaches the heel further
      {{150, 100, 0}, {150, 10, 0}, 2.0f, 30.0f},   // on the step
      {{40, 120, -30}, {70, -2, 10}, 0.0f, 0.0f},    // a slanted leg, heel 0
      {{120, 120, -30}, {160, 25, 10}, 3.0f, 30.0f},  // slanted, heel 3 along it
  };
  for (const Case& c : cases) {
    unit().mHeelHeight = c.heel;
    placeFoot(c.foot);
    ZeMatrix before = foot().mWorldMat;
    const ZeVector3 u = (c.foot - c.start) * (1.0f / (c.foot - c.start).length());
    // The segment is lengthened by the heel before the query. With start y 100, foot y 3 and heel
    // 5 it ends at y -2, meets the floor at 0, and the foot is put at y 5. Without the extra
    // length it would stop at 3 and miss.
    const ZeVector3 contact = contactOf(c.start, c.foot + u * c.heel);
    EXPECT_TRUE(unit().adjustFoot(&foot(), &c.start));
    EXPECT_FLOAT_EQ(contact.y, c.groundY);
    const ZeVector3 p = footPos();
    if (c.heel == 0.0f) {
      EXPECT_NEAR(p.x, contact.x, 1e-4f);
      EXPECT_NEAR(p.y, contact.y, 1e-4f);
      EXPECT_NEAR(p.z, contact.z, 1e-4f);
    }
    // heel h back along the segment from the contact.
    const ZeVector3 back = contact - p;
    // Length and projection on u must both equal the heel, which holds only when the offset lies
    // exactly along the segment. That matters for the slanted legs, where a purely vertical offset
    // would fail.
    EXPECT_NEAR(back.length(), c.heel, 1e-4f);
    EXPECT_NEAR(back.dot(u), c.heel, 1e-4f);
    EXPECT_EQ(foot().mWorldMat[3].w, 1.0f);
    // The new position is copied into the old matrix, so the byte comparison below can fail only
    // on the axes.
    before[3] = foot().mWorldMat[3];
    EXPECT_EQ(std::memcmp(&foot().mWorldMat, &before, sizeof before), 0) << "axes kept without ankle adjustment";
  }
}

TEST_F(ModelFoot, LevelGroundLandsExactlyAndKeepsTheAxes) {
  mStage.add(SbcTestMeshes::floor(500.0f, 12.5f));
  std::mt19937 random(7);
  const ZeMatrix before = footTestWorld(random, {3, 5, -2});
  foot().mWorldMat = before;
  const ZeVector3 start(3, 150, -2);
  // Heel height and ankle adjustment keep their defaults here. The foot lands at 12.5 itself, so
  // the default heel adds nothing.
  ASSERT_TRUE(unit().adjustFoot(&foot(), &start));
  EXPECT_EQ(footPos(), ZeVector3(3, 12.5f, -2));
  // q is (0, 0, 0, 1): the rotation rows are the same numbers.
  footTestExpectRows(foot().mWorldMat, before, 0.0f);
}

TEST_F(ModelFoot, TiltsTowardTheNormalWithItsVerticalPartDoubled) {
  std::mt19937 random(19);
  const f32 ramps[] = {15.0f, 30.0f, 40.0f};
  // The ramps lie at z 0, 1000 and 2000, and each segment runs 30 further along z, so it meets
  // just the ramp meant for it. Starting at y 400 is above every contact: at x 200 the steepest
  // ramp reaches 200 x tan 40, about 168.
  for (u32 i = 0; i < 3; ++i) mStage.add(footTestShifted(SbcTestMeshes::ramp(ramps[i]), 1000.0f * f32(i)));
  for (u32 i = 0; i < 3; ++i) {
    const f32 degrees = ramps[i];
    const f32 z = 1000.0f * f32(i) + 30.0f;
    const ZeVector3 start(200, 400, z);
    const ZeMatrix before = footTestWorld(random, {200, 0, z});
    foot().mWorldMat = before;
    foot().mAttr = 0;
    sCollision::HitInfo hit;
    contactOf(start, {200, 0, z}, &hit);
    ASSERT_TRUE(unit().adjustFoot(&foot(), &start)) << degrees;
    // Expected turn from Eigen: the shortest arc from up to the halved tilt.
    const double a = degrees * M_PI / 180.0;
    const Eigen::Vector3d n(-std::sin(a), std::cos(a), 0.0);
    EXPECT_NEAR(hit.mPlane.n.x, n.x(), 1e-5);
    // Doubling y before normalising halves the tangent of the tilt, not the angle. For 30 degrees
    // the tangent drops from 0.577 to 0.289, which is a turn of about 16.1 degrees.
    const Eigen::Vector3d v = Eigen::Vector3d(n.x(), 2.0 * n.y(), n.z()).normalized();
    const Eigen::Matrix3d turn =
        Eigen::Quaterniond::FromTwoVectors(Eigen::Vector3d::UnitY(), v).toRotationMatrix().transpose();
    // Eigen's rotation is for column vectors, so it was transposed for these row matrices.
    // Multiplying on the right applies the turn after the foot's own rotation, about the world
    // axes.
    const Eigen::Matrix3d expected = jointTestMatrix(before).topLeftCorner<3, 3>() * turn;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(foot().mWorldMat[r][c], expected(r, c), 2e-6) << degrees;
      EXPECT_EQ(foot().mWorldMat[r][3], before[r][3]);
    }
    // The foot turns less than the ground does.
    EXPECT_LT(std::acos(v.y()), a * 0.75);
    EXPECT_NEAR(footPos().y, 200.0f * std::tan(f32(a)), 1e-3f);
  }
}

TEST_F(ModelFoot, NormalStraightDownTurnsHalfAboutZ) {
  // Straight down is opposite to up, so no shortest arc is defined and an axis has to be chosen.
  // The expected result is a half turn about z with w near 0, not a quaternion without length.
  const ZeQuaternion q = mfoot::tiltTowards({0, -1, 0});
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_FLOAT_EQ(q.z, -1.0f);
  EXPECT_NEAR(q.w, 0.0f, 1e-7f);
  const ZeQuaternion level = mfoot::tiltTowards({0, 1, 0});
  EXPECT_EQ(level.x, 0.0f);
  EXPECT_EQ(level.z, 0.0f);
  EXPECT_EQ(level.w, 1.0f);
}

TEST_F(ModelFoot, WallCeilingBackFaceAndMissAreNoGround) {
  mStage.add(SbcTestMeshes::wall(100.0f));
  mStage.add(SbcTestMeshes::ceiling(300.0f, 50.0f));
  mStage.add(SbcTestMeshes::step(-400.0f, 30.0f, 100.0f));  // a riser facing -x at x = -400
  // The last case crosses this floor between y -900 and -1100. It would be a hit if the query
  // accepted the entry type.
  mStage.add(SbcTestMeshes::floor(50.0f, -1000.0f), 0, 2);  // entry type 2: not asked for
  struct Case {
    const char* what;
    ZeVector3 start, foot;
  };
  const Case cases[] = {
      {"wall", {0, 50, 0}, {150, 50, 0}},
      {"ceiling", {0, 100, 0}, {0, 400, 0}},
      {"riser", {-450, 10, 0}, {-350, 10, 0}},
      {"floor back face", {-350, -10, 0}, {-350, 10, 0}},
      {"miss", {-350, 100, 0}, {-350, 60, 0}},
      {"other entry type", {0, -900, 0}, {0, -1100, 0}},
  };
  std::mt19937 random(3);
  for (const Case& c : cases) {
    // Both values start with contact bits set, and a failed adjustment must clear just those: 0x06
    // becomes 0 and 0x0B becomes 0x09. The matrix must stay the same to the byte.
    for (const u8 attr : {u8(0x06), u8(0x0B)}) {
      const ZeMatrix before = footTestWorld(random, c.foot);
      foot().mWorldMat = before;
      foot().mAttr = attr;
      EXPECT_FALSE(unit().adjustFoot(&foot(), &c.start)) << c.what;
      EXPECT_EQ(foot().mAttr, attr & ~6) << c.what;
      EXPECT_EQ(std::memcmp(&foot().mWorldMat, &before, sizeof before), 0) << c.what;
    }
  }
}

TEST(ModelFootNoStage, NoCollisionSystemIsNoGround) {
  // This test does without the fixture because its stage would supply a collision system. The
  // assertion stops the test if one is left from elsewhere, since the result would then prove
  // nothing.
  ASSERT_EQ(sCollision::get(), nullptr);
  HandModel hand;
  hand.build({255}, {0});
  hand.mJoints[0].mAttr = 6;
  const ZeVector3 start(0, 10, 0);
  EXPECT_FALSE(hand.mUnit.adjustFoot(&hand.mJoints[0], &start));
  // Having no collision system counts as a miss, so old contact bits are cleared here as well.
  EXPECT_EQ(hand.mJoints[0].mAttr, 0);
}

TEST_F(ModelFoot, ContactBitsFollowHitHitMiss) {
  mStage.add(SbcTestMeshes::floor());
  foot().mAttr = 0x09;  // bits other than 1 and 2 are left alone
  struct Step {
    ZeVector3 foot;
    bool ground;
    u8 bits;
  };
  // The rows depend on their order, because mAttr carries over from call to call. Bit 0x02 is set
  // on every hit, while 0x04 is set only when the call before had no contact. Two hits therefore
  // give 6 then 2, and after the miss the next hit gives 6 again.
  const Step steps[] = {{{0, -3, 0}, true, 6}, {{0, -0.5f, 0}, true, 2}, {{0, 50, 0}, false, 0},
                        {{0, -1, 0}, true, 6}, {{0, -1, 0}, true, 2}};
  const ZeVector3 start(0, 100, 0);
  for (const Step& s : steps) {
    placeFoot(s.foot);
    EXPECT_EQ(unit().adjustFoot(&foot(), &start), s.ground);
    EXPECT_EQ(foot().mAttr & 6, s.bits);
    EXPECT_EQ(foot().mAttr & ~6, 0x09);
  }
}

TEST(ModelFootQuery, CarriesTheAdjustmentsParameters) {
  // contactOf() passes this same query, so a changed value alters both the adjustment and the
  // contact it is compared with. The type mask of 1 goes with the rejected type 2 floor above, and
  // the front side setting with the rejected back face.
  const sCollision::QueryInfo& q = mfoot::queryInfo();
  EXPECT_EQ(q.mTypeMask, 1u);
  EXPECT_EQ(q.mAttrMask, 0x3FFFFF00u);
  EXPECT_EQ(q.mGroupMask, ~u64(0));
  EXPECT_EQ(q.mNodeList, 1);
  EXPECT_EQ(q.mpSelfNode, nullptr);
  EXPECT_EQ(q.mpHitUser, nullptr);
  EXPECT_EQ(q.mHitCallback, nullptr);
  EXPECT_EQ(q.mpHitArgument, nullptr);
  EXPECT_EQ(q.mFrontSide, 1);
  EXPECT_EQ(q.mSlideMode, 0u);
  EXPECT_EQ(q.mAdjustPassLimit, 10u);
  EXPECT_EQ(q.mSetting, 1);
  EXPECT_EQ(q.mVerticalSnap, 1);
  EXPECT_EQ(q.mFitEachPass, 0);
  EXPECT_EQ(q.mEndLimit1, 3.4028235e+38f);
  EXPECT_EQ(q.mEndLimit0, 3.4028235e+38f);
  EXPECT_EQ(q.mMinFitRadius, 0.0f);
  EXPECT_EQ(q.mTraverseFlags, 15u);
  EXPECT_EQ(q.mViewCheck, 0);
  EXPECT_EQ(q.mBackCheck, 0);
  EXPECT_EQ(q.mCastSkin, 0.00001f);
  EXPECT_EQ(q.mPushOutCount, 3u);
  EXPECT_EQ(q.mPartFrame, 0);
}
