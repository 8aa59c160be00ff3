// Body sets and model joints: the place and apply modes, the ragdoll drive
// and the start of a ragdoll, on a hand-made skeleton, checked against
// double-precision matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/sHavok.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"
#include "tests/render/model/uModelJointTestSupport.h"

namespace {

// Bodies 0-2 link to the chain of joints 0 <- 1 <- 2; body 3 names joint 7,
// which the rig lacks; body 4 names 300, whose low byte is the rig's joint 44.
const std::vector<std::string> kRagdollRigNames = {"pelvis_0", "spine_1", "head_2", "arm_7", "tail_300"};
constexpr u32 kRagdollRigBodies = 5;

cHkxPackfile ragdollRigFile() {
  cHkxPackfile file;
  cHkxPackfile::Shape box;
  box.mKind = cHkxPackfile::kBox;
  box.mValues[0] = box.mValues[1] = box.mValues[2] = 0.1f;
  file.mShapes.push_back(box);
  for (u32 i = 0; i < kRagdollRigBodies; ++i) {
    cHkxPackfile::Body body;
    body.mNameOffset = u32(file.mNames.size());
    body.mName = kRagdollRigNames[i];
    file.mNames.insert(file.mNames.end(), body.mName.begin(), body.mName.end());
    file.mNames.push_back(0);
    body.mPosition[0] = 0.5f * f32(i);
    body.mMass = 2.0f;
    file.mBodies.push_back(body);
  }
  for (u32 i = 1; i < 3; ++i) {
    cHkxPackfile::Constraint joint;
    joint.mBodyA = i;
    joint.mBodyB = i - 1;
    file.mConstraints.push_back(joint);
  }
  file.mSystems.push_back({0, kRagdollRigBodies, 0, u32(file.mConstraints.size())});
  return file;
}

ZeMatrix ragdollRigMatrix(const Eigen::Matrix4d& e) {
  ZeMatrix m;
  for (int r = 0; r < 4; ++r) m[r] = {f32(e(r, 0)), f32(e(r, 1)), f32(e(r, 2)), f32(e(r, 3))};
  return m;
}

class BodySetJoints : public testing::Test {
protected:
  void SetUp() override {
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
    mHavok.init();
    mpResource = new rHkCollision;
    ASSERT_TRUE(physLoad(*mpResource, ragdollRigFile().write()));
    ASSERT_TRUE(mSet.createFromResource(mpResource, nullptr, false, false, false));
    ASSERT_EQ(mSet.getRigidBodyNum(), kRagdollRigBodies);
    mRig.build({255, 0, 1, 255}, {0, 1, 2, 44});
  }
  void TearDown() override {
    mSet.clear();
    mpResource->release();
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, false);
  }
  phys::World& world() { return *mHavok.getWorld(); }
  phys::Handle body(u32 i) { return mSet.getRigidBody(i); }
  // A body's pose as a row-vector matrix in centimetres.
  Eigen::Matrix4d bodyMatrix(u32 i) {
    phys::Vec3 at;
    phys::Quat q;
    EXPECT_TRUE(world().getPose(body(i), &at, &q));
    return jointTestLocal({q.x, q.y, q.z, q.w}, {at.x * 100.0f, at.y * 100.0f, at.z * 100.0f});
  }
  void setBodyPose(u32 i, const ZeQuaternion& q, const ZeVector3& cm) {
    world().setPosition(body(i), {cm.x * 0.01f, cm.y * 0.01f, cm.z * 0.01f});
    world().setRotation(body(i), {q.x, q.y, q.z, q.w});
  }
  // The joint's local matrix from its quaternion and translation.
  Eigen::Matrix4d localOf(u32 joint) {
    return jointTestLocal(mRig.mJoints[joint].mQuat, mRig.mJoints[joint].mTrans);
  }

  sHavok mHavok;
  rHkCollision* mpResource = nullptr;
  cHavok mSet;
  HandModel mRig;
};

void expectNearMatrix(const Eigen::Matrix4d& got, const Eigen::Matrix4d& want, double tolerance,
                      const char* what) {
  EXPECT_LT((got - want).cwiseAbs().maxCoeff(), tolerance) << what << "\ngot\n" << got << "\nwant\n" << want;
}

TEST_F(BodySetJoints, PlaceModesMoveTheirBodiesToTheJoints) {
  struct Case {
    s32 mode;
    std::vector<u32> placed;  // bodies that go to their joints
  };
  const Case cases[] = {{1, {0}}, {2, {0, 1, 2}}, {3, {0, 1, 2}}, {5, {1}}, {4, {}}, {6, {}}, {-1, {}}};
  std::mt19937 random(28);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    mSet.setMotionType(phys::kMotionDynamic);
    world().setMotionType(body(1), phys::kMotionFixed);
    for (u32 i = 0; i < kRagdollRigBodies; ++i) world().setLinearVelocity(body(i), {1.0f, 2.0f, 3.0f});
    std::vector<Eigen::Matrix4d> before;
    for (u32 i = 0; i < kRagdollRigBodies; ++i) before.push_back(bodyMatrix(i));
    std::vector<Eigen::Matrix4d> joints;
    for (u32 j = 0; j < 4; ++j) {
      const ZeQuaternion q = jointTestQuat(random);
      const f32 x = std::uniform_real_distribution<f32>(-300.0f, 300.0f)(random);
      const f32 y = std::uniform_real_distribution<f32>(0.0f, 200.0f)(random);
      const f32 z = std::uniform_real_distribution<f32>(-300.0f, 300.0f)(random);
      joints.push_back(jointTestLocal(q, {x, y, z}));
      mRig.mJoints[j].mWorldMat = ragdollRigMatrix(joints.back());
    }
    mSet.placeBodiesAtModel(&mRig.mUnit, c.mode);
    for (u32 i = 0; i < kRagdollRigBodies; ++i) {
      const bool placed = std::find(c.placed.begin(), c.placed.end(), i) != c.placed.end();
      expectNearMatrix(bodyMatrix(i), placed ? joints[i] : before[i], 2e-3, placed ? "placed" : "kept");
      phys::Vec3 velocity;
      world().getLinearVelocity(body(i), &velocity);
      // Placed bodies stop; the fixed one has no velocity to keep.
      EXPECT_EQ(velocity.y, placed || i == 1 ? 0.0f : 2.0f) << i;
    }
  }
  // A unit without joints places nothing in the joint modes.
  uCoord plain;
  const Eigen::Matrix4d before = bodyMatrix(0);
  mSet.placeBodiesAtModel(&plain, 2);
  expectNearMatrix(bodyMatrix(0), before, 1e-6, "no model");
}

TEST_F(BodySetJoints, ApplyModesSetTheirJointsFromTheBodies) {
  struct Case {
    s32 mode;
    std::vector<u32> applied;
  };
  // Body 1 is keyframed, body 2 fixed.
  const Case cases[] = {{1, {0}}, {2, {0, 1, 2}}, {3, {0, 2}}, {6, {0, 1}}, {4, {}}, {5, {}}, {7, {}}};
  std::mt19937 random(2801);
  for (u32 i = 0; i < kRagdollRigBodies; ++i) {
    const ZeQuaternion q = jointTestQuat(random);
    const f32 x = std::uniform_real_distribution<f32>(-300.0f, 300.0f)(random);
    const f32 y = std::uniform_real_distribution<f32>(0.0f, 200.0f)(random);
    const f32 z = std::uniform_real_distribution<f32>(-300.0f, 300.0f)(random);
    setBodyPose(i, q, {x, y, z});
  }
  world().setMotionType(body(1), phys::kMotionKeyframed);
  world().setMotionType(body(2), phys::kMotionFixed);
  const ZeQuaternion unitTurn = jointTestQuat(random);
  const Eigen::Matrix4d unitWorld = jointTestLocal(unitTurn, {40.0f, -20.0f, 75.0f});
  mRig.mUnit.mWorldMat = ragdollRigMatrix(unitWorld);
  const std::vector<u8> parents = {255, 0, 1, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Every joint starts from a marked pose; the expected worlds follow the
    // bodies in link order, as the parents' matrices change on the way.
    std::vector<Eigen::Matrix4d> worlds(4), local(4);
    for (u32 j = 0; j < 4; ++j) {
      local[j] = jointTestLocal({0.0f, 0.0f, 0.0f, 1.0f}, {f32(j), 9.0f, 9.0f});
      worlds[j] = jointTestLocal({0.0f, 0.0f, 0.0f, 1.0f}, {f32(j), 5.0f, 5.0f});
      mRig.mJoints[j].mQuat = {0.0f, 0.0f, 0.0f, 1.0f};
      mRig.mJoints[j].mTrans = {f32(j), 9.0f, 9.0f};
      mRig.mJoints[j].mWorldMat = ragdollRigMatrix(worlds[j]);
    }
    for (u32 i : c.applied) {
      const Eigen::Matrix4d parent = parents[i] == 255 ? unitWorld : worlds[parents[i]];
      worlds[i] = bodyMatrix(i);
      local[i] = worlds[i] * parent.inverse();
    }
    mSet.applyBodiesToModel(&mRig.mUnit, c.mode);
    for (u32 j = 0; j < 4; ++j) {
      SCOPED_TRACE(j);
      expectNearMatrix(jointTestMatrix(mRig.mJoints[j].mWorldMat), worlds[j], 1e-3, "world");
      expectNearMatrix(localOf(j), local[j], 2e-3, "local");
    }
  }
}

TEST_F(BodySetJoints, ASingularParentCountsAsTheIdentity) {
  const ZeQuaternion q{0.0f, std::sin(0.4f), 0.0f, std::cos(0.4f)};
  setBodyPose(0, q, {10.0f, 20.0f, 30.0f});
  mRig.mUnit.mWorldMat = ZeMatrix{};
  for (ZeVector4& row : mRig.mUnit.mWorldMat.m) row = {0.0f, 0.0f, 0.0f, 0.0f};
  mSet.applyBodiesToModel(&mRig.mUnit, 1);
  expectNearMatrix(localOf(0), bodyMatrix(0), 1e-4, "local");
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(mRig.mJoints[0].mWorldMat[r][c]));
}

TEST_F(BodySetJoints, RagdollDriveCarriesTheUnitOnTheRootBody) {
  struct Case {
    f64 tilt;     // about X, before the heading
    f64 heading;  // about Y
  };
  // Lying on its side, on its back, slightly tipped, turned either way.
  const Case cases[] = {{M_PI / 2, 0.7}, {M_PI / 2, -2.5}, {2.8, 1.2}, {0.3, -0.4}, {M_PI / 2, M_PI - 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tilt << " " << c.heading);
    const Eigen::Matrix3d tilt = Eigen::AngleAxisd(c.tilt, Eigen::Vector3d::UnitX()).toRotationMatrix().transpose();
    const Eigen::Matrix3d turn = Eigen::AngleAxisd(c.heading, Eigen::Vector3d::UnitY()).toRotationMatrix().transpose();
    // Row vectors: the tilt first, then the heading.
    const Eigen::Quaterniond q(Eigen::Matrix3d(tilt * turn).transpose());
    setBodyPose(0, {f32(q.x()), f32(q.y()), f32(q.z()), f32(q.w())}, {120.0f, 15.0f, -80.0f});
    const Eigen::Matrix4d root = bodyMatrix(0);
    mSet.applyBodiesToJoints(&mRig.mUnit);

    EXPECT_NEAR(mRig.mUnit.mPos.x, 120.0f, 1e-3f);
    EXPECT_NEAR(mRig.mUnit.mPos.y, 15.0f, 1e-3f);
    EXPECT_NEAR(mRig.mUnit.mPos.z, -80.0f, 1e-3f);
    // The unit turns to the heading about the vertical only.
    const Eigen::Matrix3d unitTurn = jointTestRotation(mRig.mUnit.mQuat);
    EXPECT_LT((unitTurn - turn).cwiseAbs().maxCoeff(), 1e-4);
    // The root joint keeps the tilt at zero translation; its world is the body.
    Eigen::Matrix4d tiltOnly = Eigen::Matrix4d::Identity();
    tiltOnly.topLeftCorner<3, 3>() = tilt;
    expectNearMatrix(localOf(0), tiltOnly, 1e-4, "root local");
    expectNearMatrix(jointTestMatrix(mRig.mJoints[0].mWorldMat), root, 1e-3, "root world");
    // A child joint hangs from the root's new world.
    expectNearMatrix(localOf(1), bodyMatrix(1) * root.inverse(), 2e-3, "child local");
    expectNearMatrix(jointTestMatrix(mRig.mJoints[1].mWorldMat), bodyMatrix(1), 1e-3, "child world");
  }
}

TEST_F(BodySetJoints, NumbersOutsideTheTableAndRemovedBodiesMoveNothing) {
  // Body 4 names joint 300; its low byte is joint 44's number.
  mRig.mJoints[3].mWorldMat[3] = {1.0f, 2.0f, 3.0f, 1.0f};
  const ZeVector3 keptTrans{7.0f, 8.0f, 9.0f};
  mRig.mJoints[3].mTrans = keptTrans;
  setBodyPose(4, {0.0f, 0.0f, 0.0f, 1.0f}, {500.0f, 0.0f, 0.0f});
  mSet.applyBodiesToModel(&mRig.mUnit, 2);
  mSet.applyBodiesToJoints(&mRig.mUnit);
  EXPECT_EQ(mRig.mJoints[3].mTrans.x, keptTrans.x);
  EXPECT_EQ(mRig.mJoints[3].mWorldMat[3].x, 1.0f);
  mSet.placeBodiesAtModel(&mRig.mUnit, 2);
  EXPECT_NEAR(bodyMatrix(4)(3, 0), 500.0, 1e-2);

  // A first body gone from the world leaves the unit and the root joint as they were.
  mRig.mUnit.mPos = {1.0f, 2.0f, 3.0f};
  mRig.mJoints[0].mTrans = keptTrans;
  world().removeBody(body(0));
  mSet.applyBodiesToModel(&mRig.mUnit, 0);
  mSet.applyBodiesToModel(&mRig.mUnit, 1);
  mSet.applyBodiesToJoints(&mRig.mUnit);
  EXPECT_EQ(mRig.mUnit.mPos.x, 1.0f);
  EXPECT_EQ(mRig.mUnit.mPos.z, 3.0f);
  EXPECT_EQ(mRig.mJoints[0].mTrans.y, keptTrans.y);
}

TEST_F(BodySetJoints, FarBodiesLeaveTheUnitWhereItWas) {
  setBodyPose(0, {0.0f, 0.0f, 0.0f, 1.0f}, {2e8f, 0.0f, 0.0f});
  mRig.mUnit.mPos = {1.0f, 2.0f, 3.0f};
  mSet.applyBodiesToJoints(&mRig.mUnit);
  EXPECT_EQ(mRig.mUnit.mPos.x, 1.0f);
  EXPECT_EQ(mRig.mUnit.mPos.y, 2.0f);
}

TEST_F(BodySetJoints, StartRagdollBuildsPlacesAndClearsTheMotion) {
  std::mt19937 random(2802);
  for (u32 j = 0; j < 4; ++j) {
    const ZeQuaternion q = jointTestQuat(random);
    mRig.mJoints[j].mWorldMat = ragdollRigMatrix(jointTestLocal(q, {f32(j) * 30.0f, 100.0f, 0.0f}));
    mRig.mJoints[j].mOffset = {0.0f, f32(j) * 10.0f, 1.0f};
    mRig.mJoints[j].mTrans = {5.0f, 5.0f, 5.0f};
    mRig.mJoints[j].mType = 3;
  }
  mRig.mUnit.mMotion[0].mMotionNo = 4;
  cHavok ragdoll;
  // No motion list: the motion change answers false, and so does the start.
  EXPECT_FALSE(ragdoll.startRagdoll(mpResource, &mRig.mUnit));
  ASSERT_EQ(ragdoll.getRigidBodyNum(), kRagdollRigBodies);
  EXPECT_EQ(ragdoll.getOwner(), &mRig.mUnit);
  for (u32 i = 0; i < kRagdollRigBodies; ++i) {
    const phys::Handle b = ragdoll.getRigidBody(i);
    EXPECT_EQ(world().getMotionType(b), phys::kMotionDynamic) << i;
    if (i < 3) {
      phys::Vec3 at;
      world().getPose(b, &at, nullptr);
      EXPECT_NEAR(at.x, f32(i) * 0.3f, 1e-5f) << i;
      EXPECT_NEAR(at.y, 1.0f, 1e-5f) << i;
    }
  }
  // Linked parts keep out of each other (the ragdoll words).
  EXPECT_EQ(world().getFilterInfo(ragdoll.getRigidBody(0)), phys::LayerFilter::makeInfo(1, 2, 0, 1));
  for (u32 j = 0; j < 4; ++j) {
    EXPECT_EQ(mRig.mJoints[j].mTrans.y, f32(j) * 10.0f) << j;
    EXPECT_EQ(mRig.mJoints[j].mTrans.z, 1.0f) << j;
    EXPECT_EQ(mRig.mJoints[j].mType, 0) << j;
  }
  EXPECT_EQ(mRig.mUnit.mMotion[0].mMotionNo, uModel::kNoMotion);
  EXPECT_EQ(mRig.mUnit.mMotion[0].mSpeed, 0.0f);
  EXPECT_EQ(mRig.mUnit.mMotion[0].mInterFrame, 1.0f);
  ragdoll.clear();
}

}  // namespace
