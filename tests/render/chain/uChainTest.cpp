// The joint animator and the chain unit on hand-built models (a strand of
// six joints, a branch of two children, a scaled model) with chain files
// from the writer: binding and capture, the build's link order, kinds,
// relations and rest data, and the frame's bookkeeping.
#include <gtest/gtest.h>

#include <cstring>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRandom.h"
#include "render/chain/rChain.h"
#include "render/chain/uChain.h"
#include "core/object/ZePropertyList.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/render/model/uModelJointTestSupport.h"
#include "tools/formats/ChainWriter.h"

namespace {

template <class R>
R* loadChainFile(const std::vector<u8>& bytes) {
  auto* r = new R;
  ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(r->load(&stream));
  return r;
}

chainWriter::Joint chainJoint(u16 no, std::vector<u8> links, u8 flags = 0) {
  chainWriter::Joint j;
  j.jointNo = no;
  j.links = std::move(links);
  j.flags = flags;
  j.radius = 1.0f;
  return j;
}

// Joints 10..15 in a line, each 10 above its parent (the strand), built by
// the model's own world pass.
class ChainModel : public ::testing::Test {
protected:
  void strand(u32 n = 6, f32 step = 10.0f) {
    std::vector<u8> parents, numbers;
    for (u32 i = 0; i < n; ++i) {
      parents.push_back(i == 0 ? 255 : u8(i - 1));
      numbers.push_back(u8(10 + i));
    }
    mHand.build(parents, numbers);
    for (u32 i = 1; i < n; ++i) mHand.mJoints[i].mTrans = ZeVector3(0, step, 0);
    world();
  }
  void world() {
    mHand.mUnit.updateLocalMatrix();
    mHand.mUnit.updateWorldMatrix();
  }
  rChain* chains(const std::vector<chainWriter::Chain>& c) {
    mpChain = loadChainFile<rChain>(chainWriter::buildChains(c));
    return mpChain;
  }
  void TearDown() override {
    mUnit.setChainResource(nullptr);
    mUnit.bind(nullptr);
    if (mpChain) mpChain->release();
  }
  HandModel mHand;
  uChain mUnit;
  rChain* mpChain = nullptr;
};

// ---- Joint animator

TEST_F(ChainModel, AnimatorBindsCapturesAndWritesBack) {
  strand(3);
  mHand.mJoints[2].mWorldMat[0] = ZeVector4(2, 0, 0, 0);  // row 0 two long
  uJointAnimator& a = mUnit;
  ASSERT_TRUE(a.bind(&mHand.mUnit));
  EXPECT_EQ(a.mJointNum, 3u);
  EXPECT_EQ(a.mJointMap[12], 2);
  EXPECT_EQ(a.mJointMap[9], 255);
  // No scale layer: (1, 1, 1) whatever the matrices; a scale layer: the rows.
  for (u16 attr : {u16(0), u16(uJointAnimator::kLayerScale)}) {
    mHand.mUnit.mMotion[3].mAttr = attr;
    a.capture();
    ASSERT_TRUE(a.mbPoseValid);
    EXPECT_EQ(a.mpPose[2].mScale, attr ? ZeVector3(2, 1, 1) : ZeVector3(1, 1, 1)) << attr;
    EXPECT_EQ(a.mpOutput[2].mWorldMat[3].y, 20.0f);
  }
  // Apply writes the output; a dead target gets nothing.
  a.mpOutput[1].mWorldMat[3].x = 7.0f;
  a.apply();
  EXPECT_EQ(mHand.mJoints[1].mWorldMat[3].x, 7.0f);
  mHand.mUnit.setState(cUnit::kStateKill);
  a.capture();
  EXPECT_FALSE(a.mbPoseValid);
  a.mpOutput[1].mWorldMat[3].x = 9.0f;
  a.apply();
  EXPECT_EQ(mHand.mJoints[1].mWorldMat[3].x, 7.0f);
  mHand.mUnit.setState(cUnit::kStateInit);
  // Bind matrices: the resource's, the identity without one.
  mHand.mModel.mJointLocal.assign(3, ZeMatrix::identity());
  mHand.mModel.mJointLocal[1][3] = ZeVector4(1, 2, 3, 1);
  ASSERT_TRUE(a.bind(&mHand.mUnit));
  EXPECT_EQ(a.mpBindFirst[1][3], ZeVector4(1, 2, 3, 1));
  mHand.mUnit.mpModel = nullptr;
  ASSERT_TRUE(a.bind(&mHand.mUnit));
  EXPECT_EQ(a.mpBindFirst[1][3], ZeVector4(0, 0, 0, 1));
  EXPECT_EQ(a.mpBindSecond[1][3], ZeVector4(0, 0, 0, 1));
  mHand.mUnit.mpModel = &mHand.mModel;
  // Null frees all four buffers.
  a.bind(nullptr);
  EXPECT_EQ(a.mJointNum, 0u);
  EXPECT_EQ(a.mpPose, nullptr);
  EXPECT_EQ(a.mpOutput, nullptr);
  EXPECT_EQ(a.mpBindFirst, nullptr);
  EXPECT_EQ(a.mpBindSecond, nullptr);
}

// ---- Build

TEST_F(ChainModel, BuildSortsLinksByDepthAndSetsKindsAndRelations) {
  // A branch: 10 root, 11 under it, 12 and 13 both children of 11.
  mHand.build({255, 0, 1, 1}, {10, 11, 12, 13});
  mHand.mJoints[1].mTrans = ZeVector3(0, 10, 0);
  mHand.mJoints[2].mTrans = ZeVector3(4, 0, 0);
  mHand.mJoints[3].mTrans = ZeVector3(-4, 0, 8);
  world();
  chainWriter::Chain c;
  c.joints = {chainJoint(10, {11}, 1), chainJoint(11, {12, 10, 13}), chainJoint(12, {11, 13}),
              chainJoint(13, {12})};
  mUnit.mpTargetModel = &mHand.mUnit;
  mUnit.setChainResource(chains({c}));
  ASSERT_EQ(mUnit.mChainInfoNum, 1u);
  const uChain::JointWork* w = mUnit.getJointWork(0);
  // Depths (1, 2, 2) from file order (12, 10, 13): 10 first, 12 before 13.
  ASSERT_EQ(w[1].mLinkNum, 3u);
  EXPECT_EQ(w[1].mLinkIndex[0], 0u);
  EXPECT_EQ(w[1].mLinkIndex[1], 2u);
  EXPECT_EQ(w[1].mLinkIndex[2], 3u);
  struct Expect {
    u32 kind;
    std::vector<u32> relations;
  };
  const Expect expect[] = {
      {uChain::kKindRoot, {uChain::kRelationChild}},
      {uChain::kKindMiddle, {uChain::kRelationParent, uChain::kRelationChild, uChain::kRelationChild}},
      {uChain::kKindTip, {uChain::kRelationParent, uChain::kRelationSame}},
      {uChain::kKindTip, {uChain::kRelationSame}},
  };
  for (u32 j = 0; j < 4; ++j) {
    EXPECT_EQ(w[j].mKind, expect[j].kind) << j;
    for (u32 k = 0; k < expect[j].relations.size(); ++k) EXPECT_EQ(w[j].mLinkRelation[k], expect[j].relations[k]) << j;
  }
  EXPECT_EQ(w[1].mPos, ZeVector3(0, 10, 0));
  EXPECT_FLOAT_EQ(w[2].mRestLength[1], 8.0f * 1.4142135f);  // 12 to 13
  EXPECT_FLOAT_EQ(w[1].mRestDir[0].y, -1.0f);
}

TEST_F(ChainModel, BuildRestLengthsScaledAndCoincident) {
  strand(3, 5.0f);
  mHand.mUnit.mScale = ZeVector3(2, 2, 2);
  world();
  chainWriter::Chain c;
  c.joints = {chainJoint(10, {11}, 1), chainJoint(11, {10, 12}), chainJoint(12, {11})};
  mUnit.mpTargetModel = &mHand.mUnit;
  mUnit.setChainResource(chains({c}));
  const uChain::JointWork* w = mUnit.getJointWork(0);
  EXPECT_FLOAT_EQ(w[0].mRestLength[0], 10.0f);
  EXPECT_FLOAT_EQ(w[0].mRestLengthUnscaled[0], 5.0f);
  // Two joints on one point: (0, 1, 0) in the joint's frame, length 2^-23 x 10.
  strand(3, 0.0f);
  mHand.mJoints[1].mQuat = ZeQuaternion{0, 0, 0.70710677f, 0.70710677f};  // 90 degrees about z
  world();
  mUnit.setChainResource(mpChain);
  w = mUnit.getJointWork(0);
  EXPECT_EQ(w[1].mRestLength[1], 1.1920929e-06f);
  EXPECT_NEAR(w[1].mRestDir[1].x, 1.0f, 1e-6f);
  EXPECT_NEAR(w[1].mRestDir[1].y, 0.0f, 1e-6f);
  EXPECT_NEAR(w[1].mRestDir[1].length(), 1.0f, 1e-6f);
}

TEST_F(ChainModel, BuildDropsWhatTheModelOrChainLacksAndBoundsStayInvertedWithoutJoints) {
  strand(3);
  // Link 14 has no record in the chain, joint 30 is not in the model.
  chainWriter::Chain c;
  c.joints = {chainJoint(10, {11, 14}, 1), chainJoint(11, {10}), chainJoint(30, {10})};
  chainWriter::Chain empty;
  mUnit.mpTargetModel = &mHand.mUnit;
  mUnit.mScrCollision = true;
  DiagnosticsCapture errors;
  mUnit.setChainResource(chains({empty, c}));
  EXPECT_EQ(errors.takeLines().size(), 2u);
  const uChain::JointWork* w = mUnit.getJointWork(1);
  EXPECT_EQ(w[0].mLinkNum, 1u);
  EXPECT_EQ(w[2].mLinkNum, 0u);
  EXPECT_EQ(mUnit.mBoundsMin, ZeVector3(-1, -1, -1));  // joint 30 left at the origin
  EXPECT_EQ(mUnit.mBoundsMax, ZeVector3(1, 11, 1));

  mpChain->release();
  mUnit.setChainResource(chains({empty}));
  EXPECT_EQ(mUnit.mBoundsMin, ZeVector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
  EXPECT_EQ(mUnit.mBoundsMax, ZeVector3(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
}

TEST_F(ChainModel, DepthWalkEndsOnACyclicParentTable) {
  mHand.build({1, 0}, {10, 11});  // each the other's parent
  chainWriter::Chain c;
  c.joints = {chainJoint(10, {11}), chainJoint(11, {10})};
  mUnit.mpTargetModel = &mHand.mUnit;
  mUnit.setChainResource(chains({c}));
  EXPECT_EQ(mUnit.getJointWork(0)[0].mLinkRelation[0], uChain::kRelationSame);
}

// ---- Frame

TEST_F(ChainModel, FrameStepsSettlesAndFollowsItsTargets) {
  strand(3);
  chainWriter::Chain c;
  c.joints = {chainJoint(10, {11}, 1), chainJoint(11, {10, 12}), chainJoint(12, {11})};
  mUnit.mpTargetModel = &mHand.mUnit;
  mUnit.setChainResource(chains({c}));
  // Step: mTimeScale x min(delta, 1.2).
  mUnit.mDeltaTime = 1.5f;
  mUnit.mTimeScale = 2.0f;
  mUnit.move();
  EXPECT_FLOAT_EQ(mUnit.mStepTime, 2.4f);
  EXPECT_FLOAT_EQ(mUnit.mSubStepTime, 1.2f);
  // The events: "StabilizeForDemo" waits for the next move, "Stabilize" runs at once.
  struct Case {
    const char* event;
    u32 settle, steps;
  };
  for (const Case& e : {Case{"StabilizeForDemo", 16, 0}, Case{"Stabilize", 16, 64}}) {
    ZePropertyList list;
    mUnit.registerProperties(&list);
    ZeProperty* p = list.findProperty(ZeProperty::kEvent32, e.event);
    ASSERT_NE(p, nullptr) << e.event;
    const u32 before = mUnit.mSimulatedSteps;
    p->invokeEvent();
    EXPECT_EQ(mUnit.mSettleSteps, e.settle) << e.event;
    EXPECT_EQ(mUnit.mSimulatedSteps - before, e.steps) << e.event;
  }
  const u32 before = mUnit.mSimulatedSteps;
  mUnit.move();
  EXPECT_EQ(mUnit.mSimulatedSteps - before, 16u);
  EXPECT_EQ(mUnit.mSettleSteps, 0u);
  EXPECT_FLOAT_EQ(mUnit.mStepTime, 2.4f) << "the frame's own step follows the settling";
  mUnit.setTuningWord(100);
  EXPECT_EQ(mUnit.mSettleSteps, 100u);

  // The base moved by (0, 0, 5): the frame's delta, then the base kept.
  mHand.mUnit.mPos = ZeVector3(0, 0, 5);
  world();
  mUnit.setTuningWord(0);
  mUnit.move();
  EXPECT_EQ(mUnit.mMoveDelta, ZeVector3(0, 0, 5));
  EXPECT_EQ(mUnit.mPrevBasePos, ZeVector3(0, 0, 5));
  EXPECT_EQ(mUnit.mHitAttr, 0xFFFFFFFFu);

  // No collision resource: collision off.
  mUnit.mCollisionEnable = true;
  mUnit.move();
  EXPECT_FALSE(mUnit.mCollisionEnable);

  // A dead target is dropped: the frame does nothing more.
  mHand.mUnit.setState(cUnit::kStateKill);
  mUnit.move();
  EXPECT_EQ(mUnit.mpTargetModel.get(), nullptr);
  mHand.mUnit.setState(cUnit::kStateInit);
}

TEST_F(ChainModel, ZeroChainsWriteTheAnimatedMatricesBackAndAChangedTargetResets) {
  strand(3);
  mUnit.mpTargetModel = &mHand.mUnit;
  mUnit.setChainResource(chains({}));
  EXPECT_EQ(mUnit.mChainInfoNum, 0u);
  EXPECT_EQ(mUnit.getJointWork(0), nullptr);
  const ZeMatrix animated = mHand.mJoints[2].mWorldMat;
  mHand.mJoints[2].mWorldMat[3].x = 3.0f;  // the motion's pose this frame
  mUnit.move();
  EXPECT_TRUE(mUnit.mbPoseValid);
  EXPECT_EQ(mHand.mJoints[2].mWorldMat[3].x, 3.0f);
  EXPECT_EQ(mHand.mJoints[2].mWorldMat[3].y, animated[3].y);

  // Another target: reset on the next frame, the animator bound to it.
  HandModel other;
  other.build({255, 0}, {10, 11});
  mUnit.mpTargetModel = &other.mUnit;
  mUnit.move();
  EXPECT_EQ(mUnit.mpPrevTargetModel, &other.mUnit);
  EXPECT_EQ(mUnit.mJointNum, 2u);
  mUnit.bind(nullptr);
}

// ---- Solver

// The global generator's next words, computed here from its state.
struct Xorshift {
  u32 s[4];
  Xorshift() { ZeRandom::getState(s); }
  u32 next() {
    const u32 t = s[0] ^ (s[0] << 15);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 21) ^ t ^ (t >> 4);
    return s[3];
  }
};

class ChainSolver : public ChainModel {
protected:
  // A strand of n joints, the first fixed, each linked to its neighbours.
  chainWriter::Chain strandChain(u32 n, f32 spring = 1.0f) {
    chainWriter::Chain c;
    for (u32 i = 0; i < n; ++i) {
      std::vector<u8> links;
      if (i > 0) links.push_back(u8(9 + i));
      if (i + 1 < n) links.push_back(u8(11 + i));
      chainWriter::Joint j = chainJoint(u16(10 + i), links, i == 0 ? 1 : 0);
      j.spring = spring;
      c.joints.push_back(j);
    }
    return c;
  }
  void start(const std::vector<chainWriter::Chain>& c) {
    mUnit.mpTargetModel = &mHand.mUnit;
    mUnit.setChainResource(chains(c));
  }
  uChain::JointWork* work(u32 chain = 0) { return mUnit.getJointWork(chain); }
};

TEST_F(ChainSolver, RandomPulseTimesPhasesAndDraws) {
  strand(2);
  start({strandChain(2)});
  mUnit.mExforceFlag = true;
  mUnit.mRandomDumpingFlag = false;  // every joint shares the first one's force
  mUnit.mExforceApplyWorld = true;
  mUnit.mRandomExforce = ZeVector3(1, 2, 4);
  struct Case {
    f32 step;
    u32 period;
    bool rising;  // the phase rises by pi / step, else stays at pi / 2
  };
  constexpr f32 kPi = 3.14159265f;
  for (const Case& c : {Case{6.0f, 7, true}, Case{2.0f, 3, false}}) {
    mUnit.mRandomForceStep = c.step;
    mUnit.mRandomTimer = 0.0f;
    for (u32 s = 0; s < 2 * c.period; ++s) {
      Xorshift expect;
      const f32 rx = f32(expect.next() & 0xFFFF);
      const f32 ry = f32(expect.next() & 0xFFFF);
      const f32 rz = f32(expect.next() & 0xFFFF);
      const ZeVector3 before = work()[1].mRandomForce;
      mUnit.solveChain(0);
      const bool pulse = s % c.period == 0;
      EXPECT_EQ(mUnit.mRandomTimer == c.step, pulse) << c.step << " step " << s;
      const f32 phase = c.rising ? kPi / c.step * f32(s % c.period + 1) : kPi * 0.5f;
      EXPECT_NEAR(mUnit.mRandomPhase, phase, 1e-5f) << c.step << " step " << s;
      const ZeVector3 drawn(rx / 65536.0f, ry * 2.0f / 65536.0f, rz * 4.0f / 65536.0f);
      EXPECT_EQ(work()[1].mRandomForce, pulse ? drawn : before) << c.step << " step " << s;
      EXPECT_NEAR(work()[1].mExForce.y, work()[1].mRandomForce.y * std::sin(mUnit.mRandomPhase), 1e-6f);
    }
  }
  // Off: no outer force, the timer and phase stay.
  mUnit.mExforceFlag = false;
  const f32 timer = mUnit.mRandomTimer, phase = mUnit.mRandomPhase;
  mUnit.solveChain(0);
  EXPECT_EQ(work()[1].mExForce, ZeVector3(0, 0, 0));
  EXPECT_EQ(mUnit.mRandomTimer, timer);
  EXPECT_EQ(mUnit.mRandomPhase, phase);
}

TEST_F(ChainSolver, SubStepsMassAndGravity) {
  // Four joints, the first fixed; the others have no links, so gravity alone
  // moves them: after one frame v = g hc and the fall is g hc^2 (N + 1) / 2N
  // over N equal sub-steps.
  strand(4);
  chainWriter::Chain c;
  c.joints = {chainJoint(10, {}, 1), chainJoint(11, {}), chainJoint(12, {}), chainJoint(13, {})};
  c.joints[3].mass = 0.0f;  // mass 0: acceleration = force, no gravity
  start({c});
  mUnit.mExforceFlag = true;
  mUnit.mExforceApplyWorld = true;
  mUnit.mConstantExforce = ZeVector3(0, 0, 3);
  struct Case {
    u32 solve;
    f32 fall;  // of a joint of mass 1
  };
  for (const Case& s : {Case{3, 0.98f * 13.0f / 24.0f}, Case{1, 0.98f * 5.0f / 8.0f}, Case{0, 0.0f}}) {
    mUnit.mSolve = s.solve;
    mUnit.reset();
    const f32 y0 = work()[1].mPos.y;
    mUnit.move();
    EXPECT_NEAR(work()[1].mPos.y, y0 - s.fall, 1e-5f) << s.solve;
    EXPECT_NEAR(work()[1].mVel.y, s.solve ? -0.98f : 0.0f, 1e-5f) << s.solve;
    EXPECT_NEAR(work()[3].mVel.z, s.solve ? 3.0f : 0.0f, 1e-5f) << s.solve;
    EXPECT_EQ(work()[3].mVel.y, 0.0f) << s.solve;
    EXPECT_EQ(work()[0].mPos, ZeVector3(0, 0, 0)) << "the fixed joint follows its pose";
  }
}

TEST_F(ChainSolver, SameDepthLinksHaveALooseRange) {
  // 11 and 12 both children of 10, 10 apart.
  mHand.build({255, 0, 0}, {10, 11, 12});
  mHand.mJoints[1].mTrans = ZeVector3(-5, 0, 0);
  mHand.mJoints[2].mTrans = ZeVector3(5, 0, 0);
  world();
  chainWriter::Chain c;
  c.joints = {chainJoint(10, {}, 1), chainJoint(11, {12}), chainJoint(12, {11})};
  c.joints[1].spring = 1.0f;
  c.joints[1].mass = 0.0f;
  start({c});
  ASSERT_EQ(work()[1].mLinkRelation[0], uChain::kRelationSame);
  struct Case {
    f32 stretch, force;
  };
  for (const Case& s : {Case{1.5f, 0.0f}, Case{3.0f, 1.0f}, Case{-3.0f, -1.0f}, Case{-1.9f, 0.0f}}) {
    work()[2].mPos = work()[1].mPos + ZeVector3(10.0f + s.stretch, 0, 0);
    mUnit.applySpringForces(0);
    EXPECT_NEAR(work()[1].mForce.x, s.force, 1e-5f) << s.stretch;
  }
}

TEST_F(ChainSolver, PoseChainsPullTowardTheAnimationOnlyAroundAFixedJoint) {
  // Root 10 at the origin, 11 ten above it, 12 ten above that.
  strand(3);
  struct Case {
    const char* name;
    u8 rootFlags;
    f32 pullY;  // the pull on joint 11 when it sits 2 below its animated place
  };
  // R = 1.1 x 20 (the farthest animated joint), weight 1 - 10 / 22.
  const f32 weight = 1.0f - 10.0f / 22.0f;
  const Case cases[] = {
      {"a fixed root", 1, 2.0f * weight * 0.75f},
      {"no fixed joint: gravity alone", 0, 0.0f},
  };
  for (const Case& c : cases) {
    chainWriter::Chain chain;
    chain.kind = 2;
    chain.joints = {chainJoint(10, {11}, c.rootFlags), chainJoint(11, {10, 12}), chainJoint(12, {11})};
    chain.joints[1].poseSoftness = 0.25f;
    if (mpChain) {
      mUnit.setChainResource(nullptr);
      mpChain->release();
    }
    start({chain});
    mUnit.capture();
    work()[1].mPos.y -= 2.0f;
    mUnit.applyPoseForces(0);
    EXPECT_NEAR(work()[1].mForce.y, c.pullY - 0.98f, 1e-5f) << c.name;
    EXPECT_EQ(work()[1].mForce.x, 0.0f) << c.name;
  }
}

TEST_F(ChainSolver, ShortestArcTurnsOneDirectionIntoTheOther) {
  struct Case {
    ZeVector3 a, b;
    ZeVector3 axis;  // for the half turns
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}},
      {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
      {{0.6f, 0.8f, 0}, {0, 0.6f, 0.8f}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ZeQuaternion q = uChain::shortestArc(c.a, c.b);
    const ZeMatrix m = uChain::rotationOf(q);
    const ZeVector3 turned = m.transformVector(c.a);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(turned[i], c.b[i], 1e-5f) << i;
    if (c.axis.lengthSq() > 0) {
      EXPECT_NEAR(std::fabs(q.x), c.axis.x, 1e-6f);
      EXPECT_NEAR(std::fabs(q.y), c.axis.y, 1e-6f);
      EXPECT_NEAR(std::fabs(q.z), c.axis.z, 1e-6f);
    }
  }
}

TEST_F(ChainSolver, AngleLimitsKeepAPoseInRangeAndClampOneOutside) {
  strand(3);
  chainWriter::Chain c = strandChain(3);
  for (chainWriter::Joint& j : c.joints) {
    j.angleLimit = 1;
    for (int a = 0; a < 3; ++a) {
      j.angleMin[a] = -1.0f;
      j.angleMax[a] = 1.0f;
    }
  }
  start({c});
  const ZeMatrix parent = mUnit.getAnimatedMatrix(10);
  const ZeVector3 rest = work()[1].mPos;
  mUnit.applyAngleLimits(0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(work()[1].mPos[i], rest[i], 1e-5f);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(work()[1].mMat[r], parent[r]) << "the parent's frame";
  // Bent 90 degrees off its rest direction: brought back to 1 rad, its length kept.
  work()[1].mPos = ZeVector3(10, 0, 0);
  work()[1].mVel = ZeVector3(-1, 0, 0);
  mUnit.applyAngleLimits(0);
  const ZeVector3 p = work()[1].mPos;
  EXPECT_NEAR(p.length(), 10.0f, 1e-4f);
  EXPECT_NEAR(std::acos(p.y / p.length()), 1.0f, 1e-4f);
  EXPECT_LT(work()[1].mVel.x, 0.0f) << "a velocity along the correction is kept";
}

TEST_F(ChainSolver, BlendOneKeepsTheParentsOnTheirAnimatedPose) {
  strand(4);
  start({strandChain(4)});
  mUnit.mMotionBlendRatio = 1.0f;
  for (int f = 0; f < 5; ++f) mUnit.move();
  for (u32 no : {10u, 11u, 12u}) {
    const ZeMatrix& out = mHand.mUnit.getJoint(s32(no))->mWorldMat;
    const ZeMatrix animated = mUnit.getAnimatedMatrix(no);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[r][k], animated[r][k], 1e-4f) << no << " " << r << k;
  }
}

TEST_F(ChainSolver, AStrandHangsBelowItsRootAndRunsRepeat) {
  // Five joints laid out along x; the root stays, the rest fall and hang.
  auto run = [this](ZeVector3 (&tip)[2]) {
    std::vector<u8> parents, numbers;
    for (u32 i = 0; i < 5; ++i) {
      parents.push_back(i == 0 ? 255 : u8(i - 1));
      numbers.push_back(u8(10 + i));
    }
    mHand.build(parents, numbers);
    for (u32 i = 1; i < 5; ++i) mHand.mJoints[i].mTrans = ZeVector3(10, 0, 0);
    world();
    chainWriter::Chain c = strandChain(5, 2.0f);
    for (chainWriter::Joint& j : c.joints) j.drag = 0.02f;
    if (mpChain) {
      mUnit.setChainResource(nullptr);
      mpChain->release();
    }
    start({c});
    mUnit.mExforceFlag = true;
    mUnit.mRandomExforce = ZeVector3(0.1f, 0, 0.1f);
    mUnit.mSpeedDump = 0.01f;
    mUnit.mRandomTimer = mUnit.mRandomPhase = 0.0f;
    const u32 seed[4] = {1, 2, 3, 4};
    ZeRandom::setState(seed);
    for (int f = 0; f < 200; ++f) mUnit.move();
    tip[0] = work()[4].mPos;
    tip[1] = work()[4].mVel;
  };
  ZeVector3 first[2], second[2];
  run(first);
  run(second);
  EXPECT_LT(first[0].y, -20.0f) << "the tip hangs below the root";
  EXPECT_LT(std::fabs(first[0].x), 25.0f);
  for (int v = 0; v < 2; ++v)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&first[v][i], &second[v][i], 4), 0) << "bit-identical runs " << v << i;
  const ZeMatrix& out = mHand.mUnit.getJoint(13)->mWorldMat;
  EXPECT_LT(out[3].y, -10.0f) << "the output follows the simulation";
}

}  // namespace
