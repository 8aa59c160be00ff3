// The pawn's place: the joint helpers (a negative joint is the unit, a
// missing one the point, the position or the unit's matrix), the bounds
// sphere carried by a joint with its base-pose offset, the drop onto the
// stage, the dead mark, and the pending hit word.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "game/flow/script/resource/rHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "render/resource/rModel.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

bool near(const ZeVector3& a, const ZeVector3& b, f32 eps = 1e-4f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

ZeMatrix translation(f32 x, f32 y, f32 z) {
  ZeMatrix m;
  m.m[3] = ZeVector4{x, y, z, 1};
  return m;
}

// A pawn with one joint, number 7, at (10, 20, 30) and the unit at (1, 2, 3);
// the model resource's inverse base pose of the joint moves by (0, -5, 0).
class PawnPlace : public ::testing::Test {
protected:
  void SetUp() override {
    mMap.assign(256, uModel::kNoJoint);
    mMap[7] = 0;
    mJoints.resize(1);
    mJoints[0].mWorldMat = translation(10, 20, 30);
    mResource.mJointBase.push_back(translation(0, -5, 0));
    mResource.mBoundSphere = {0, 1, 0, 4};
    mPawn.mJoint = mJoints.data();
    mPawn.mJointNum = 1;
    mPawn.mpJointNoMap = mMap.data();
    mPawn.mpModel = &mResource;
    mPawn.mPos = ZeVector3(1, 2, 3);
    mPawn.mWorldMat = translation(1, 2, 3);
  }
  void TearDown() override {
    mPawn.mpModel = nullptr;
    mPawn.mJoint = nullptr;
    mPawn.mJointNum = 0;
  }

  std::vector<u8> mMap;
  std::vector<uModel::Joint> mJoints;
  rModel mResource;
  pawnact::tActPawn mPawn;
};

TEST_F(PawnPlace, JointHelpersFallBackByJointKind) {
  struct Case {
    s32 mJoint;
    ZeVector3 mToWorld;  // of the point (1, 0, 0)
    ZeVector3 mPos;      // with height 5
    f32 mMatX;           // translation x of the world matrix
  };
  const Case cases[] = {
      {7, {11, 20, 30}, {10, 25, 30}, 10},  // the joint
      {-1, {2, 2, 3}, {1, 7, 3}, 1},        // the unit itself
      {8, {1, 0, 0}, {1, 7, 3}, 1},         // missing from the map
      {263, {1, 0, 0}, {1, 7, 3}, 1},       // past 255: no joint (never joint 7)
  };
  for (const Case& c : cases) {
    ZeVector3 out;
    mPawn.jointToWorld(&out, c.mJoint, ZeVector3(1, 0, 0));
    EXPECT_TRUE(near(out, c.mToWorld)) << c.mJoint;
    mPawn.getJointPos(&out, c.mJoint, 5.0f);
    EXPECT_TRUE(near(out, c.mPos)) << c.mJoint;
    ZeMatrix m;
    mPawn.getJointWorldMat(&m, c.mJoint);
    EXPECT_EQ(m.m[3].x, c.mMatX) << c.mJoint;
  }
  // The perspective divide: a w of 2 halves the point.
  mJoints[0].mWorldMat.m[3].w = 2.0f;
  ZeVector3 out;
  mPawn.jointToWorld(&out, 7, ZeVector3(0, 0, 0));
  EXPECT_TRUE(near(out, ZeVector3(5, 10, 15)));
  ZeMatrix base;
  mPawn.getJointMatOrIdentity(&base, 7);
  EXPECT_EQ(base.m[3].y, -5.0f);
  mPawn.getJointMatOrIdentity(&base, 8);
  EXPECT_EQ(base.m[3].y, 0.0f);
  mPawn.mScrAdj.mOfs = ZeVector3(0, 3, 0);
  mPawn.getOffsetPosRaised(&out);
  EXPECT_TRUE(near(out, ZeVector3(1, 55, 3)));
}

TEST_F(PawnPlace, SimpleCulledBoundsFollowTheJointLessItsBasePose) {
  mPawn.mbSimpleCulling = true;
  mPawn.mScale = ZeVector3(1, 3, 2);
  mPawn.updateBounds();  // no bounds joint: the unit's matrix
  EXPECT_EQ(mPawn.mBoundSphere.y, 3.0f);
  EXPECT_EQ(mPawn.mBoundSphere.w, 12.0f);
  EXPECT_EQ(mPawn.mBoundMin.x, FLT_MAX);
  EXPECT_EQ(mPawn.mBoundMax.x, -FLT_MAX);
  mPawn.setBoundsJoint(7);
  mPawn.updateBounds();
  EXPECT_EQ(mPawn.mbBoundsJointChanged, 0);
  EXPECT_TRUE(near(mPawn.mBoundsOffset, ZeVector3(0, 5, 0)));
  // The joint at y 20 less the base pose's 5, plus the sphere's 1.
  EXPECT_TRUE(near(ZeVector3(mPawn.mBoundSphere.x, mPawn.mBoundSphere.y, mPawn.mBoundSphere.z),
                   ZeVector3(10, 16, 30)));
}

TEST_F(PawnPlace, SnapsDownOntoTheStageAndTurnsToTheParentsYaw) {
  pawntest::TestWorld world;
  mPawn.mpModel = nullptr;
  mPawn.mWorldMat = ZeMatrix::rotationY(0.5f);
  mPawn.mWorldMat.m[3] = ZeVector4{0, 60, 0, 1};
  EXPECT_TRUE(mPawn.snapToGround(false));
  EXPECT_NEAR(mPawn.mPos.y, 0.0f, 1e-3f);
  EXPECT_NEAR(mPawn.getAngle().y, 0.5f, 1e-5f);
  EXPECT_TRUE(mPawn.snapToGround(true));  // no parent: yaw 0
  EXPECT_NEAR(mPawn.getAngle().y, 0.0f, 1e-5f);
  // Far off every mesh: no hit, the height stays.
  mPawn.mWorldMat = translation(90000, 60, 0);
  EXPECT_FALSE(mPawn.snapToGround(false));
  EXPECT_EQ(mPawn.mPos.y, 60.0f);
}

TEST(PawnDead, APawnAnswersItsDeadMarkAPlayerItsLife) {
  struct Case {
    bool mbPlayer;
    s16 mLife;
    u8 mMark;
    bool mbDead;
  };
  const Case cases[] = {
      {false, 0, 0, false}, {false, 10, 1, true}, {true, 0, 0, true}, {true, 1, 0, false}, {true, 10, 1, false},
  };
  for (const Case& c : cases) {
    pawnact::tActPawn pawn;
    uPlayer player;
    uPawn& p = c.mbPlayer ? static_cast<uPawn&>(player) : pawn;
    p.mLife = c.mLife;
    p.mbDeadFlag = c.mMark;
    EXPECT_EQ(p.isDead(), c.mbDead) << c.mbPlayer << " " << c.mLife << " " << int(c.mMark);
  }
}

TEST(PawnPendingHit, TheWordBindsANodeAndIsClearedOnceAHitIsReported) {
  pawnact::tActPawn pawn;
  cHitTree::Node node;
  pawn.bindHitNode(&node);
  EXPECT_EQ(node.mpHit, nullptr) << "no pending word";
  pawn.mPendingHit = 12;
  pawn.bindHitNode(&node);
  EXPECT_EQ(node.mpHit, &pawn.mHit);
  EXPECT_EQ(node.mpDamageCallback, &cHit::onDamageHit);
  pawn.bindHitNode();  // no hit node 0: nothing
  pawn.reportPendingHit();
  EXPECT_EQ(pawn.mPendingHit, 12u) << "no hit this frame";
  pawn.mHit.mpHitNode = &node;
  pawn.reportPendingHit();
  EXPECT_EQ(pawn.mPendingHit, 0u);
  pawn.mHit.mpHitNode = nullptr;
}

TEST(PawnHitResource, TheSetTakesTheDefaultCallbacksAndItsPassiveNodesAreOn) {
  sNoxCollision collision;
  auto* resource = new rHit;
  for (s8 type : {s8(cHitTree::Node::kTypeAttack), s8(cHitTree::Node::kTypeDamage), s8(cHitTree::Node::kTypeSensor)}) {
    auto* node = new rHit::Node;
    node->mType = type;
    node->mJnt0 = node->mJnt1 = cNoxTree::Node::kJointWorld;
    resource->addNode(node);
  }
  pawnact::tActPawn pawn;
  ASSERT_TRUE(pawn.setResource(resource, 0));
  for (u32 n = 0; n < 3; ++n) {
    const cHitTree::Node* node = pawn.mHit.getNode(n);
    ASSERT_NE(node, nullptr) << n;
    EXPECT_EQ(node->mpAttackCallback, &cHit::onAttackHit) << n;
    EXPECT_EQ(node->mpDamageCallback, &cHit::onDamageHit) << n;
    EXPECT_EQ(node->mEntry, n != 0) << "attack nodes wait for their attack: " << n;
  }
  pawn.mHit.clear();
  resource->release();
}

}  // namespace
