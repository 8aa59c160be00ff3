// The joint animator and the chain unit on hand-built models (a strand of
// six joints, a branch of two children, a scaled model) with chain files
// from the writer: binding and capture, the build's link order, kinds,
// relations and rest data, and the frame's bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeRandom.h"
#include "render/chain/rChain.h"
#include "render/chain/uChain.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"
#include "tests/render/model/uModelJointTestSupport.h"
#include "tools/formats/ChainWriter.h"

namespace {

// The chain unit with its collision steps in reach; it records the first
// shape's matrix at the start of every iteration when asked.
class ProbeChain : public uChain {
public:
  using uChain::collide;
  using uChain::setupCollision;
  void stepCollision(u32 chain) override {
    uChain::stepCollision(chain);
    if (mbRecord && mColInfoNum) mRecord.push_back({chain, mpCollisionWork[0].mMat});
  }
  bool mbRecord = false;
  std::vector<std::pair<u32, ZeMatrix>> mRecord;
};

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
  ProbeChain mUnit;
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

// ---- Collision

// A body (the collision model: joints 1 and 2, 2 four above 1) beside the
// strand, and shapes from the writer.
class ChainCollision : public ChainSolver {
protected:
  void body() {
    mBody.build({255, 0}, {1, 2});
    mBody.mJoints[1].mTrans = ZeVector3(0, 4, 0);
    bodyWorld();
  }
  void bodyWorld() {
    mBody.mUnit.updateLocalMatrix();
    mBody.mUnit.updateWorldMatrix();
  }
  rChainCol* shapes(const std::vector<chainWriter::Shape>& s) {
    if (mpCol) {
      mUnit.setCollisionResource(nullptr);
      mpCol->release();
    }
    mpCol = loadChainFile<rChainCol>(chainWriter::buildShapes(s));
    return mpCol;
  }
  static chainWriter::Shape worldSphere(ZeVector3 at, f32 radius, u32 attr = 0) {
    chainWriter::Shape s;
    s.flags = 0;
    s.kind = 0;
    s.pos[0] = at.x, s.pos[1] = at.y, s.pos[2] = at.z;
    s.radius = radius;
    s.hitAttr = attr;
    return s;
  }
  void TearDown() override {
    mUnit.setCollisionResource(nullptr);
    if (mpCol) mpCol->release();
    ChainSolver::TearDown();
  }
  HandModel mBody;
  rChainCol* mpCol = nullptr;
};

TEST_F(ChainCollision, SetUpScalesFollowingShapesToTheirJoints) {
  strand(2);
  start({strandChain(2)});
  body();
  // Joint 1's rows 1, 2 and 3 long; joint 2 four above it.
  mBody.mJoints[0].mWorldMat[0] = ZeVector4(3, 0, 0, 0);
  mBody.mJoints[0].mWorldMat[1] = ZeVector4(0, 2, 0, 0);
  mBody.mJoints[0].mWorldMat[2] = ZeVector4(0, 0, 1, 0);
  chainWriter::Shape sphere, capsule, spanning, box, rotated, unknown;
  sphere.jointNo = 1;
  sphere.radius = 1;
  capsule.jointNo = 1;
  capsule.kind = 1;
  capsule.radius = 1;
  capsule.pos[0] = 6, capsule.pos[1] = 4, capsule.pos[2] = 5;
  capsule.pos2[1] = 8;
  spanning = capsule;
  spanning.jointNo2 = 2;
  box.flags = 0;
  box.kind = 2;
  box.pos[0] = 10, box.pos2[0] = 4, box.pos2[1] = 2, box.pos2[2] = 6;
  rotated = box;
  rotated.kind = 3;
  rotated.angle[1] = 1.5707964f;
  unknown.kind = 4;
  mUnit.mpColModel = &mBody.mUnit;
  mUnit.setCollisionResource(shapes({sphere, capsule, spanning, box, rotated, unknown}));
  ASSERT_EQ(mUnit.mColInfoNum, 6u);
  EXPECT_TRUE(mUnit.mCollisionEnable);
  const uChain::CollisionWork* w = mUnit.mpCollisionWork;
  EXPECT_FLOAT_EQ(static_cast<ZeGeomSphere*>(w[0].mpShape)->mSphere.radius(), 3.0f) << "radius x row 0";
  const ZeCapsule& c = static_cast<ZeGeomCapsule*>(w[1].mpShape)->mCapsule;
  EXPECT_FLOAT_EQ(c.r, 2.0f) << "radius x row 1";
  EXPECT_EQ(ZeVector3(c.p0.x, c.p0.y, c.p0.z), ZeVector3(2, 2, 5)) << "ends / (3, 2, 1)";
  EXPECT_EQ(ZeVector3(c.p1.x, c.p1.y, c.p1.z), ZeVector3(0, 4, 0));
  // The second joint at (0, 4, 0) is (0, 4 x 2 / 2^2, 0) in joint 1's space.
  const ZeCapsule& s = static_cast<ZeGeomCapsule*>(w[2].mpShape)->mCapsule;
  EXPECT_EQ(ZeVector3(s.p0.x, s.p0.y, s.p0.z), ZeVector3(6, 4, 5));
  EXPECT_EQ(ZeVector3(s.p1.x, s.p1.y, s.p1.z), ZeVector3(0, 10, 0));
  for (u32 i : {3u, 4u}) {
    const ZeAABB& b = static_cast<ZeGeomAABB*>(w[i].mpShape)->mAABB;
    EXPECT_EQ(ZeVector3(b.min.x, b.min.y, b.min.z), ZeVector3(8, -1, -3)) << i;
    EXPECT_EQ(ZeVector3(b.max.x, b.max.y, b.max.z), ZeVector3(12, 1, 3)) << i;
  }
  EXPECT_EQ(w[3].mMat[0], ZeVector4(1, 0, 0, 0)) << "a box is not turned";
  EXPECT_NEAR(w[4].mMat[0].z, -1.0f, 1e-6f) << "row 0 = (cy cz, cy sz, -sy)";
  EXPECT_EQ(w[5].mpShape, nullptr) << "kind 4 has no shape";
  // A joint the collision model lacks: the shape stays where it was set up,
  // told once however often it is set up again.
  DiagnosticsCapture diagnostics;
  sphere.jointNo = 77;
  mUnit.setCollisionResource(shapes({sphere}));
  mUnit.setupCollision();
  mUnit.move();
  mUnit.move();
  EXPECT_EQ(diagnostics.takeLines().size(), 1u);
  EXPECT_EQ(mUnit.mpCollisionWork[0].mMat[3], ZeVector4(0, 0, 0, 1));
  EXPECT_TRUE(mUnit.mCollisionEnable);
}

TEST_F(ChainCollision, FollowingShapesMoveOverTheIterationsAndEveryChainSeesTheSameMotion) {
  strand(2);
  body();
  start({strandChain(2), strandChain(2)});
  chainWriter::Shape sphere;
  sphere.jointNo = 1;
  sphere.radius = 1;
  mUnit.mpColModel = &mBody.mUnit;
  mUnit.setCollisionResource(shapes({sphere}));
  mUnit.mSolve = 4;
  mUnit.move();  // the shape reaches its joint
  // The joint moves 8 along x and turns a quarter about y.
  mBody.mJoints[0].mTrans = ZeVector3(8, 0, 0);
  mBody.mJoints[0].mQuat = ZeQuaternion{0, std::sin(0.7853982f), 0, std::cos(0.7853982f)};
  bodyWorld();
  mUnit.mbRecord = true;
  mUnit.move();
  ASSERT_EQ(mUnit.mRecord.size(), 8u);
  const ZeMatrix& target = mBody.mJoints[0].mWorldMat;
  const ZeMatrix& first = mUnit.mRecord[0].second;
  EXPECT_NEAR(first[3].x, 2.0f, 1e-5f) << "a quarter of the way";
  EXPECT_NEAR(first[0].x, std::cos(0.3926991f), 1e-5f) << "a quarter of the turn";
  EXPECT_NEAR(first[1].y, 1.0f, 1e-6f);
  const ZeMatrix& last = mUnit.mRecord[3].second;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(last[r][k], target[r][k], 1e-5f) << "on the pose " << r << k;
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(mUnit.mRecord[4 + i].first, 1u);
    EXPECT_EQ(std::memcmp(&mUnit.mRecord[i].second, &mUnit.mRecord[4 + i].second, sizeof(ZeMatrix)), 0)
        << "chain 1 restarts from last frame's pose, iteration " << i;
  }
}

TEST_F(ChainCollision, ShapeContactsPushFrictionAndHitAttribute) {
  // Joint 11 (radius 1) rests 1.5 above a unit sphere at the origin: it
  // leaves along +y to 2; friction takes the tangential part of a force
  // pressing into the shape.
  struct Case {
    f32 friction;
    f32 forceX;
  };
  for (const Case& k : {Case{0.0f, 2.0f}, Case{0.5f, 1.0f}, Case{1.0f, 0.0f}}) {
    strand(2);
    chainWriter::Chain c = strandChain(2);
    c.joints[1].friction = k.friction;
    if (mpChain) {
      mUnit.setChainResource(nullptr);
      mpChain->release();
    }
    start({c});
    mUnit.setCollisionResource(shapes({worldSphere({0, 0, 0}, 1, 0x55)}));
    uChain::JointWork& w = work()[1];
    w.mPos = ZeVector3(0, 1.5f, 0);
    w.mVel = ZeVector3(0, 0, 0);
    w.mForce = ZeVector3(2, -4, 0);
    mUnit.mHitAttr = 0xFFFFFFFFu;
    mUnit.collide(0);
    EXPECT_NEAR(w.mPos.y, 2.0f, 1e-6f) << k.friction;
    EXPECT_NEAR(w.mVel.y, 0.5f, 1e-6f) << k.friction;
    EXPECT_EQ(w.mForce, ZeVector3(k.forceX, -4, 0)) << k.friction;
    EXPECT_EQ(mUnit.mHitAttr, 0x55u);
    // Away from the shape nothing happens.
    w.mPos = ZeVector3(0, 5, 0);
    mUnit.mHitAttr = 0xFFFFFFFFu;
    mUnit.collide(0);
    EXPECT_EQ(w.mPos, ZeVector3(0, 5, 0));
    EXPECT_EQ(mUnit.mHitAttr, 0xFFFFFFFFu);
  }
}

TEST_F(ChainCollision, CapsuleJointsTestTheirLinksTowardLowerNumbers) {
  strand(3);
  // 11 free, capsules along its link to 10; the sphere touches the middle.
  chainWriter::Chain down;
  down.joints = {chainJoint(10, {11}, 1), chainJoint(11, {10})};
  down.joints[1].collisionKind = 2;
  down.joints[1].radius = 1;
  start({down});
  mUnit.setCollisionResource(shapes({worldSphere({1.5f, 5, 0}, 1, 7)}));
  uChain::JointWork* w = work();
  const ZeVector3 linked = w[0].mPos;
  mUnit.collide(0);
  // The capsule (0,0)-(0,10) leaves the sphere by 0.5 along -x.
  EXPECT_NEAR(w[1].mPos.x, -0.5f, 1e-5f);
  EXPECT_NEAR(w[1].mVel.x, -0.5f, 1e-5f);
  EXPECT_NEAR(w[0].mVel.x, -0.5f, 1e-5f) << "the linked joint's velocity takes the push";
  EXPECT_EQ(w[0].mPos, linked) << "and its position stays";
  EXPECT_EQ(mUnit.mHitAttr, 7u);
  // 11 linked only to 12, a higher number: no test at all.
  chainWriter::Chain up;
  up.joints = {chainJoint(12, {11}, 1), chainJoint(11, {12})};
  up.joints[1].collisionKind = 2;
  up.joints[1].radius = 1;
  mUnit.setChainResource(nullptr);
  mpChain->release();
  strand(3);
  start({up});
  mUnit.setCollisionResource(shapes({worldSphere({1.5f, 15, 0}, 1, 7)}));
  w = work();
  const ZeVector3 at = w[1].mPos;
  mUnit.mHitAttr = 0xFFFFFFFFu;
  mUnit.collide(0);
  EXPECT_EQ(w[1].mPos, at);
  EXPECT_EQ(mUnit.mHitAttr, 0xFFFFFFFFu);
}

// mHitAttr names the last obstacle of the step: a shape's attribute, a stage
// contact in a later sub-step 0xDEADBEEF, kept through a sub-step without
// contact; within one sub-step the shapes come after the stage.
TEST_F(ChainCollision, TheLastContactOfTheStepNamesItsObstacle) {
  sCollisionTest::Stage stage;
  stage.add(SbcTestMeshes::floor());
  strand(2);
  start({strandChain(2)});
  mUnit.mScrCollision = true;
  mUnit.setCollisionResource(shapes({worldSphere({20, 10, 0}, 1, 0x55), worldSphere({41.5f, 1, 0}, 1, 0x66)}));
  struct Case {
    const char* what;
    ZeVector3 at;
    u32 attr;
  };
  const Case cases[] = {
      {"a shape", {20, 11.5f, 0}, 0x55},
      {"the stage, a sub-step later", {0, 0.5f, 0}, 0xDEADBEEFu},
      {"no contact", {0, 5, 0}, 0xDEADBEEFu},
      {"the stage, then a shape", {40, 0.5f, 0}, 0x66},
  };
  uChain::JointWork& w = work()[1];
  mUnit.mHitAttr = 0xFFFFFFFFu;
  for (const Case& c : cases) {
    w.mPos = c.at;
    w.mVel = ZeVector3(0, -0.5f, 0);
    mUnit.collide(0);
    EXPECT_EQ(mUnit.mHitAttr, c.attr) << c.what;
  }
  // Up out of the floor by the stage, then aside by the shape beside it.
  EXPECT_GE(w.mPos.y, 1.0f - 1e-4f);
  EXPECT_NEAR(w.mPos.x, 39.5f, 0.02f);
  mUnit.mScrCollision = false;
}

TEST_F(ChainCollision, AStrandDroppedOnTheStageRestsAtItsRadius) {
  sCollisionTest::Stage stage;
  stage.add(SbcTestMeshes::floor());
  // Five joints along x at height 6, the root fixed; each a sphere of 2.
  std::vector<u8> parents, numbers;
  for (u32 i = 0; i < 5; ++i) {
    parents.push_back(i == 0 ? 255 : u8(i - 1));
    numbers.push_back(u8(10 + i));
  }
  mHand.build(parents, numbers);
  mHand.mJoints[0].mTrans = ZeVector3(0, 6, 0);
  for (u32 i = 1; i < 5; ++i) mHand.mJoints[i].mTrans = ZeVector3(10, 0, 0);
  world();
  chainWriter::Chain c = strandChain(5, 2.0f);
  for (chainWriter::Joint& j : c.joints) {
    j.radius = 2.0f;
    j.drag = 0.05f;
  }
  start({c});
  mUnit.mScrCollision = true;
  mUnit.move();
  EXPECT_EQ(mUnit.mHitAttr, 0xFFFFFFFFu) << "still in the air";
  for (int f = 0; f < 300; ++f) mUnit.move();
  EXPECT_EQ(mUnit.mHitAttr, 0xDEADBEEFu);
  // The push goes into the velocity without cancelling it, so between two
  // contacts a resting joint sinks by one sub-step's fall (here below 0.1).
  const ZeVector3 tip = work()[4].mPos;
  for (int f = 0; f < 20; ++f) {
    mUnit.move();
    for (u32 j = 1; j < 5; ++j) ASSERT_GT(work()[j].mPos.y, 2.0f - 0.1f) << j << " never inside the floor";
  }
  EXPECT_NEAR(work()[4].mPos.y, 2.0f, 0.1f) << "the tip lies on the floor";
  EXPECT_LT((work()[4].mPos - tip).length(), 0.01f) << "at rest";
  mUnit.mScrCollision = false;
}

}  // namespace
