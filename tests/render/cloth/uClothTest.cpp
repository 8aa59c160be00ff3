// The cloth unit on hand-built skeletons: chain set-up from the inverse bind
// matrices and the pose, the tail by chain type, the step's frame-delta cap,
// world anchoring, pins and angle limits (and the constraints that name
// nothing), the write-back into the joints, and the unit's rebuilds when the
// model changes or dies, the scene resets or a chain breaks.
#include "render/cloth/uCloth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "core/app/sMain.h"
#include "core/io/ZeMemoryStream.h"
#include "render/cloth/rClothXml.h"
#include "resource/sResource.h"
#include "tests/render/model/uModelJointTestSupport.h"
#include "tests/render/prim/PrimTestSupport.h"
#include "tools/formats/CdfWriter.h"

namespace {

constexpr f32 kClothQuarterTurn = 1.5707963f;

ZeMatrix clothPlaced(const ZeVector3& t, ZeMatrix m = ZeMatrix::identity()) {
  m[3] = {t.x, t.y, t.z, 1.0f};
  return m;
}

// The inverse of a rigid [R; b]: rows R^T, translation -b R^T.
ZeMatrix clothInverseRigid(const ZeMatrix& m) {
  ZeMatrix inv;
  for (int r = 0; r < 3; ++r) inv[r] = {m[0][r], m[1][r], m[2][r], 0.0f};
  const ZeVector3 b(m[3].x, m[3].y, m[3].z);
  const ZeVector3 t = -inv.transformVector(b);
  inv[3] = {t.x, t.y, t.z, 1.0f};
  return inv;
}

void clothNear(const ZeVector3& a, const ZeVector3& b, f32 eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// A held definition, given back when the test ends.
struct ClothDefine {
  explicit ClothDefine(const CdfWriter& writer) : mpCloth(new rCloth) {
    std::vector<u8> bytes = writer.build();
    ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
    mpCloth->setPath("cloth\\test");
    EXPECT_TRUE(mpCloth->load(&stream));
  }
  ~ClothDefine() { mpCloth->release(); }
  ClothDefine(const ClothDefine&) = delete;
  ClothDefine& operator=(const ClothDefine&) = delete;
  const rCloth::Chain* chain(u32 n = 0) const { return mpCloth->getChain(n); }
  rCloth* mpCloth;
};

// A skeleton of a root joint (number 0) and chain joints numbered 10, 11, …
// below it; each chain joint has a bind matrix and a posed world matrix.
struct ClothRig {
  explicit ClothRig(const std::vector<ZeMatrix>& bind, ZeVector3 root = {0, 0, 0}) : mRoot(root) {
    std::vector<u8> parents{255}, numbers{0};
    for (u32 i = 0; i < bind.size(); ++i) {
      parents.push_back(u8(i));
      numbers.push_back(u8(10 + i));
    }
    hand.build(parents, numbers);
    mPose.push_back(clothPlaced(root));
    for (u32 i = 0; i < bind.size(); ++i) {
      hand.mModel.mJointBase[i + 1] = clothInverseRigid(bind[i]);
      ZeMatrix posed = bind[i];
      posed[3] = {bind[i][3].x + root.x, bind[i][3].y + root.y, bind[i][3].z + root.z, 1.0f};
      mPose.push_back(posed);
    }
    pose();
  }
  // The animation's world matrices again (the write-back overwrites them).
  void pose() {
    for (u32 i = 0; i < mPose.size() && i < hand.mJoints.size(); ++i) hand.mJoints[i].mWorldMat = mPose[i];
  }
  // The whole model moved by d.
  void shift(const ZeVector3& d) {
    for (ZeMatrix& m : mPose) m[3] = {m[3].x + d.x, m[3].y + d.y, m[3].z + d.z, 1.0f};
    pose();
  }
  uModel* model() { return &hand.mUnit; }
  const ZeMatrix& world(u32 joint) const { return hand.mJoints[joint].mWorldMat; }

  HandModel hand;
  std::vector<ZeMatrix> mPose;
  ZeVector3 mRoot;
};

// A vertical string of joints `spacing` apart, clothHanging down from (0, top, 0).
std::vector<ZeMatrix> clothHanging(u32 n, f32 top = 20.0f, f32 spacing = 4.0f) {
  std::vector<ZeMatrix> bind;
  for (u32 i = 0; i < n; ++i) bind.push_back(clothPlaced({0, top - spacing * f32(i), 0}));
  return bind;
}

CdfWriter::Chain clothChainOf(u8 type, std::vector<u32> joints, u8 axis = 0) {
  CdfWriter::Chain c;
  c.type = type;
  c.axis = axis;
  c.joints = std::move(joints);
  return c;
}

CdfWriter clothWriterOf(const CdfWriter::Chain& c) {
  CdfWriter w;
  w.chains.push_back(c);
  return w;
}

std::vector<ZeVector3> clothPositions(const uCloth::Chain& c) {
  return std::vector<ZeVector3>(c.mpPos, c.mpPos + c.mNum + 1);
}

// A set-up chain of one definition stepped once at `delta`.
std::vector<ZeVector3> clothSteppedOnce(ClothRig& rig, const CdfWriter::Chain& c, f32 delta) {
  ClothDefine define(clothWriterOf(c));
  uCloth::Chain chain(nullptr, 0, define.chain());
  chain.setup(rig.model());
  chain.step(rig.model(), delta);
  return clothPositions(chain);
}

}  // namespace

TEST(ClothSetup, AJointTheModelLacksLeavesTheChainWithoutParticles) {
  ClothRig rig(clothHanging(3));
  struct Case {
    std::vector<u32> joints;
    u32 num;
  } cases[] = {
      {{10, 11, 12}, 3},
      {{10, 99}, 0},
      {{10, 256 + 11}, 0},  // a number past the map's bytes is no joint, whatever its low byte
      {{}, 0},
  };
  for (const Case& k : cases) {
    ClothDefine define(clothWriterOf(clothChainOf(0, k.joints)));
    uCloth::Chain chain(nullptr, 0, define.chain());
    chain.setup(rig.model());
    EXPECT_EQ(chain.mNum, k.num) << k.joints.size();
    chain.step(rig.model(), 1.0f);  // does nothing without particles
    chain.writeBack(rig.model());
  }
}

TEST(ClothSetup, RestDirectionsAndLengthsComeFromTheInverseBindMatrices) {
  // Bind poses turned a quarter about z: the bind position is the inverse's
  // translation taken back through its rotation, not its plain negation.
  const ZeMatrix turn = ZeMatrix::rotationZ(kClothQuarterTurn);
  ClothRig rig({clothPlaced({0, 20, 0}, turn), clothPlaced({0, 15, 0}, turn), clothPlaced({3, 11, 0}, turn)}, {2, 1, 0});
  // The pose differs from the bind pose: clothPositions follow the pose.
  rig.mPose[3][3] = {9, 9, 9, 1};
  rig.pose();
  ClothDefine define(clothWriterOf(clothChainOf(0, {10, 11, 12})));
  uCloth::Chain chain(nullptr, 0, define.chain());
  chain.setup(rig.model());
  ASSERT_EQ(chain.mNum, 3u);
  clothNear(chain.mpRestDir[0], {0, 1, 0}, 1e-6f, "dir 0");
  clothNear(chain.mpRestDir[1], {-0.6f, 0.8f, 0}, 1e-6f, "dir 1");
  clothNear(chain.mpRestDir[2], {-0.6f, 0.8f, 0}, 1e-6f, "dir 2");
  EXPECT_NEAR(chain.mpRestLen[0], 5.0f, 1e-5f);
  EXPECT_NEAR(chain.mpRestLen[1], 5.0f, 1e-5f);
  EXPECT_EQ(chain.mpRestLen[2], 8.0f);  // the tail
  clothNear(chain.mpPos[0], {0, 20, 0}, 1e-6f, "pos 0");
  clothNear(chain.mpPos[2], {7, 8, 9}, 1e-6f, "pos 2");
  EXPECT_EQ(chain.mpJointNo[1], 11u);
  clothNear(chain.mPrevRoot, {2, 1, 0}, 0, "root");
}

TEST(ClothSetup, TheTailHangsByChainType) {
  const ZeMatrix turn = ZeMatrix::rotationZ(kClothQuarterTurn);
  struct Case {
    const char* what;
    u8 type;
    u8 axis;
    std::vector<ZeMatrix> bind;
    ZeVector3 tail;
    f32 length;
  } cases[] = {
      {"type 0, one joint, axis 1: along -x", 0, 1, {clothPlaced({0, 20, 0})}, {-8, 20, 0}, 8},
      {"type 0, two joints: on along the last segment", 0, 0, clothHanging(2), {0, 8, 0}, 8},
      {"type 1: 1.0 below", 1, 0, clothHanging(2), {0, 15, 0}, 1},
      {"type 5: as type 1", 5, 3, clothHanging(2), {0, 15, 0}, 1},
      {"type 3: the axis entry through the last joint's rotation", 3, 1, {clothPlaced({0, 20, 0}, turn)}, {0, 28, 0}, 8},
  };
  for (const Case& k : cases) {
    ClothRig rig(k.bind);
    std::vector<u32> joints;
    for (u32 i = 0; i < k.bind.size(); ++i) joints.push_back(10 + i);
    ClothDefine define(clothWriterOf(clothChainOf(k.type, joints, k.axis)));
    uCloth::Chain chain(nullptr, 0, define.chain());
    chain.setup(rig.model());
    ASSERT_EQ(chain.mNum, k.bind.size()) << k.what;
    clothNear(chain.mpPos[chain.mNum], k.tail, 1e-5f, k.what);
    EXPECT_EQ(chain.mpRestLen[chain.mNum], k.length) << k.what;
  }
}

TEST(ClothStep, TheFrameDeltaIsTakenAtMostAsFourFrames) {
  ClothRig rig(clothHanging(3));
  const CdfWriter::Chain c = clothChainOf(0, {10, 11, 12});
  const std::vector<ZeVector3> at6 = clothSteppedOnce(rig, c, 6.0f);
  const std::vector<ZeVector3> at4 = clothSteppedOnce(rig, c, 4.0f);
  const std::vector<ZeVector3> at3 = clothSteppedOnce(rig, c, 3.0f);
  for (u32 i = 0; i < at6.size(); ++i) EXPECT_EQ(at6[i], at4[i]) << i;
  bool moved = false;
  for (u32 i = 0; i < at6.size(); ++i) moved |= !(at3[i] == at4[i]);
  EXPECT_TRUE(moved);
}

TEST(ClothStep, OnlySpringChainsFeelGravity) {
  // A straight string whose every segment has its rest length: only gravity
  // can move it.
  ClothRig rig(clothHanging(3));
  CdfWriter::Chain c = clothChainOf(1, {10, 11, 12});
  c.tailLength = 1.0f;
  const std::vector<ZeVector3> still = clothSteppedOnce(rig, c, 1.0f);
  for (u32 i = 0; i < 3; ++i) clothNear(still[i], {0, 20 - 4.0f * f32(i), 0}, 1e-5f, "type 1");
  clothNear(still[3], {0, 11, 0}, 1e-5f, "type 1 tail");
  c.type = 0;
  c.tailLength = 4.0f;
  const std::vector<ZeVector3> fell = clothSteppedOnce(rig, c, 1.0f);
  EXPECT_LT(fell[0].y, 20.0f - 1e-3f);  // nothing pins the root particle
}

TEST(ClothStep, TheApplyWorldBitKeepsParticlesInTheWorldWhileTheRootMoves) {
  for (bool applyWorld : {false, true}) {
    ClothRig rig(clothHanging(3));
    CdfWriter::Chain c = clothChainOf(1, {10, 11, 12});
    c.tailLength = 1.0f;
    c.applyWpos = applyWorld;
    ClothDefine define(clothWriterOf(c));
    uCloth::Chain chain(nullptr, 0, define.chain());
    chain.setup(rig.model());
    const std::vector<ZeVector3> before = clothPositions(chain);
    const ZeVector3 moved(100, 0, -50);
    rig.shift(moved);
    chain.step(rig.model(), 1.0f);
    for (u32 i = 0; i < before.size(); ++i)
      clothNear(chain.mpPos[i], applyWorld ? before[i] - moved : before[i], 1e-4f,
                 applyWorld ? "kept in the world" : "carried along");
    clothNear(chain.mPrevRoot, moved, 0, "root");
  }
}

TEST(ClothStep, APinHoldsParticleZeroOnItsJoint) {
  ClothRig rig(clothHanging(3), {1, 2, 3});
  CdfWriter::Chain c = clothChainOf(0, {10, 11, 12});
  c.constraints.push_back({});  // pin on particle 0
  ClothDefine define(clothWriterOf(c));
  uCloth::Chain chain(nullptr, 0, define.chain());
  chain.setup(rig.model());
  rig.mPose[1][3] = {5, 24, 3, 1};  // the animation moved the joint
  rig.pose();
  for (u32 frame = 0; frame < 3; ++frame) {
    chain.step(rig.model(), 1.0f);
    EXPECT_EQ(chain.mpPos[0], ZeVector3(4, 22, 0));
    EXPECT_EQ(chain.mpVel[0], ZeVector3(0, 0, 0));
  }
  EXPECT_LT(chain.mpPos[3].y, chain.mpPos[2].y);  // the rest hangs below
}

TEST(ClothStep, ConstraintsThatLimitNothingOrNameNothingMoveNoParticle) {
  // A bent string, so the spring step and the limits have work to do.
  const std::vector<ZeMatrix> bind{clothPlaced({0, 20, 0}), clothPlaced({3, 16, 0}), clothPlaced({3, 12, 2})};
  auto limit = [](u8 index, u8 type, u8 target, f32 degrees) {
    CdfWriter::Constraint k;
    k.index = index;
    k.type = type;
    k.target = target;
    for (int a = 0; a < 3; ++a) {
      k.min[a] = -degrees;
      k.max[a] = degrees;
    }
    return k;
  };
  ClothRig rig(bind);
  CdfWriter::Chain plain = clothChainOf(0, {10, 11, 12});
  const std::vector<ZeVector3> free = clothSteppedOnce(rig, plain, 1.0f);
  struct Case {
    const char* what;
    std::vector<CdfWriter::Constraint> constraints;
    bool moves;
  } cases[] = {
      {"limits of +-180 against a particle's bone", {limit(0, 1, 1, 180), limit(1, 1, 0, 180)}, false},
      {"limits of +-180 against a joint's Y axis", {limit(0, 2, 11, 180), limit(1, 2, 12, 180)}, false},
      {"a pin on a particle past the chain", {limit(3, 0, 0, 5), limit(200, 0, 0, 5)}, false},
      {"a limit against a particle past the chain", {limit(0, 1, 3, 5), limit(1, 1, 250, 5)}, false},
      {"a limit against a joint the model lacks", {limit(0, 2, 99, 5)}, false},
      {"an unknown type", {limit(0, 7, 0, 5)}, false},
      {"a tight limit against a particle's bone", {limit(1, 1, 0, 5)}, true},
  };
  for (const Case& k : cases) {
    CdfWriter::Chain c = plain;
    c.constraints = k.constraints;
    const std::vector<ZeVector3> got = clothSteppedOnce(rig, c, 1.0f);
    bool differs = false;
    for (u32 i = 0; i < got.size(); ++i) differs |= !(got[i] == free[i]);
    EXPECT_EQ(differs, k.moves) << k.what;
  }
}

TEST(ClothStep, AScalingMotionTakesTheRestLengthsFromThePose) {
  struct Case {
    u16 attr;
    f32 segment, tail;
  } cases[] = {{0, 4, 8}, {0x40, 8, 16}, {0x41, 8, 16}, {0x01, 4, 8}};
  for (const Case& k : cases) {
    ClothRig rig(clothHanging(2));
    // Posed stretched and scaled: the joints 8 apart, their Y rows doubled.
    rig.mPose[2][3] = {0, 12, 0, 1};
    for (u32 j = 1; j < 3; ++j) rig.mPose[j][1] = {0, 2, 0, 0};
    rig.pose();
    rig.hand.mUnit.mMotion[1].mAttr = k.attr;
    CdfWriter::Chain c = clothChainOf(1, {10, 11});
    ClothDefine define(clothWriterOf(c));
    uCloth::Chain chain(nullptr, 0, define.chain());
    chain.setup(rig.model());
    chain.step(rig.model(), 1.0f);
    EXPECT_NEAR(chain.mpRestLen[0], k.segment, 1e-5f) << k.attr;
    EXPECT_NEAR(chain.mpRestLen[1], k.tail, 1e-5f) << k.attr;
  }
}

// The golden run: a spring chain with a pin and a limit, and a swinging
// chain with a pin, both kept in the world while the model walks along +x,
// against tools/cloth/cloth_reference.py (float32, from the algorithm alone).
TEST(ClothStep, TwoChainsOverSixtyFramesFollowTheFloat32Reference) {
  std::ifstream in(GW_CLOTH_REF);
  ASSERT_TRUE(in) << GW_CLOTH_REF;
  ClothRig rig({clothPlaced({0, 20, 0}), clothPlaced({2, 16, 0}), clothPlaced({2, 12, 1}), clothPlaced({5, 20, 0})});
  CdfWriter::Constraint pin;
  CdfWriter::Constraint limit;
  limit.index = 1;
  limit.type = 1;
  limit.target = 0;
  for (int a = 0; a < 3; ++a) {
    limit.min[a] = -10.0f;
    limit.max[a] = 10.0f;
  }
  CdfWriter w;
  CdfWriter::Chain spring = clothChainOf(0, {10, 11, 12});
  spring.applyWpos = true;
  spring.iteration = 2;
  spring.constraints = {pin, limit};
  CdfWriter::Chain swing = clothChainOf(3, {13}, 5);
  swing.applyWpos = true;
  swing.iteration = 3;
  swing.gravity = 1.5f;
  swing.tailLength = 6.0f;
  swing.constraints = {pin};
  w.chains = {spring, swing};
  ClothDefine define(w);
  uCloth::Chain a(nullptr, 0, define.chain(0));
  uCloth::Chain b(nullptr, 1, define.chain(1));
  a.setup(rig.model());
  b.setup(rig.model());
  u32 lines = 0;
  f32 worst = 0.0f;
  for (u32 frame = 0; frame < 60; ++frame) {
    rig.shift({0.25f, 0, 0});
    a.step(rig.model(), 1.0f);
    b.step(rig.model(), 1.0f);
    for (const uCloth::Chain* chain : {&a, &b})
      for (u32 i = 0; i <= chain->mNum; ++i) {
        u32 f = 0, c = 0, p = 0;
        ZeVector3 want;
        ASSERT_TRUE(in >> f >> c >> p >> want.x >> want.y >> want.z);
        ASSERT_EQ(f, frame);
        ASSERT_EQ(c, chain->mId);
        ASSERT_EQ(p, i);
        for (int k = 0; k < 3; ++k) worst = std::fmax(worst, std::fabs(chain->mpPos[i][k] - want[k]));
        clothNear(chain->mpPos[i], want, 1e-5f, "against the reference");
        ++lines;
      }
  }
  EXPECT_EQ(lines, 360u);
  std::printf("cloth golden run: largest difference %g\n", double(worst));
}

TEST(ClothWriteBack, ArcTurnsTheShortWayAndHalfAroundForOppositeVectors) {
  struct Case {
    ZeVector3 a, b;
    ZeQuaternion q;
  } cases[] = {
      {{0, 1, 0}, {0, -1, 0}, {0, 0, -1, 0}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 0.70710678f, 0.70710678f}},
      {{0, 0, 1}, {0, 0, 1}, {0, 0, 0, 1}},
  };
  for (const Case& k : cases) {
    const ZeQuaternion q = uCloth::arc(k.a, k.b);
    EXPECT_NEAR(q.x, k.q.x, 1e-6f);
    EXPECT_NEAR(q.y, k.q.y, 1e-6f);
    EXPECT_NEAR(q.z, k.q.z, 1e-6f);
    EXPECT_NEAR(q.w, k.q.w, 1e-6f);
  }
}

TEST(ClothWriteBack, TheJointPointsAlongItsSegmentKeepingItsScaleAtTheParticle) {
  ClothRig rig({clothPlaced({0, 20, 0})}, {5, 0, 0});
  // The animation scaled the joint: rows of length 2, 3 and 1.
  rig.mPose[1][0] = {2, 0, 0, 0};
  rig.mPose[1][1] = {0, 3, 0, 0};
  rig.pose();
  ClothDefine define(clothWriterOf(clothChainOf(0, {10})));  // rest direction: the joint's Y axis
  uCloth::Chain chain(nullptr, 0, define.chain());
  chain.setup(rig.model());
  chain.mpPos[0] = {1, 2, 3};
  chain.mpPos[1] = {1, 2, 3 - 4.0f};  // the segment points along +z
  chain.writeBack(rig.model());
  const ZeMatrix& m = rig.world(1);
  clothNear({m[1].x, m[1].y, m[1].z}, {0, 0, 3}, 1e-5f, "Y along the segment, length kept");
  EXPECT_NEAR(ZeVector3(m[0].x, m[0].y, m[0].z).length(), 2.0f, 1e-5f);
  EXPECT_NEAR(ZeVector3(m[2].x, m[2].y, m[2].z).length(), 1.0f, 1e-5f);
  EXPECT_NEAR(ZeVector3(m[0].x, m[0].y, m[0].z).dot({m[1].x, m[1].y, m[1].z}), 0.0f, 1e-5f);
  EXPECT_EQ(m[0].w, 0.0f);
  EXPECT_EQ(m[1].w, 0.0f);
  EXPECT_EQ(m[2].w, 0.0f);
  EXPECT_EQ(m[3], ZeVector4(6, 2, 3, 1));  // particle + root
  for (int r = 0; r < 4; ++r) EXPECT_EQ(chain.mpJointMat[0][r], m[r]);
}

namespace {

// A cloth unit on a rig with its definition, moved frame by frame.
struct ClothOn {
  ClothOn(ClothRig& rig, rCloth* define) : mRig(rig) {
    cloth.setModel(rig.model());
    cloth.setInfoFile(define);
  }
  void frame() {
    mRig.pose();
    cloth.move();
  }
  ClothRig& mRig;
  uCloth cloth;
};

}  // namespace

TEST(ClothUnit, ChainsWaitForAModelWithItsResource) {
  ClothRig rig(clothHanging(3));
  CdfWriter w = clothWriterOf(clothChainOf(0, {10, 11, 12}));
  w.chains.push_back(clothChainOf(0, {12}));
  ClothDefine define(w);
  ClothOn on(rig, define.mpCloth);
  rig.hand.mUnit.mpModel = nullptr;
  on.frame();
  EXPECT_EQ(on.cloth.getChainNum(), 0u);
  EXPECT_TRUE(on.cloth.mRebuild);
  rig.hand.mUnit.mpModel = &rig.hand.mModel;
  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 2u);
  EXPECT_FALSE(on.cloth.mRebuild);
  EXPECT_EQ(on.cloth.getChain(1)->mNum, 1u);
  EXPECT_EQ(on.cloth.getChain(1)->mId, 1u);
  EXPECT_EQ(on.cloth.getChain(1)->mpDefine, define.chain(1));
}

// The unit's step takes frames of 60 Hz: at a base rate of 30 a delta of
// 0.5 (a frame at 60 Hz) steps as a delta of 1 at a base of 60.
TEST(ClothUnit, TheFrameDeltaIsReadInFramesOfSixtyHertz) {
  const auto stepped = [](f32 fps, f32 delta) {
    sMain main;
    main.mFps = fps;
    main.mDeltaTime = delta;
    ClothRig rig(clothHanging(3));
    ClothDefine define(clothWriterOf(clothChainOf(0, {10, 11, 12})));
    ClothOn on(rig, define.mpCloth);
    on.frame();
    on.frame();
    const uCloth::Chain* c = on.cloth.getChain(0);
    return c ? std::vector<ZeVector3>(c->mpPos, c->mpPos + c->mNum + 1) : std::vector<ZeVector3>();
  };
  const std::vector<ZeVector3> base30 = stepped(30.0f, 0.5f), base60 = stepped(60.0f, 1.0f);
  const std::vector<ZeVector3> halfAt60 = stepped(60.0f, 0.5f);
  ASSERT_EQ(base30.size(), 4u);
  ASSERT_EQ(base60.size(), base30.size());
  ASSERT_EQ(halfAt60.size(), base30.size());
  bool differs = false;
  for (u32 i = 0; i < base30.size(); ++i) {
    EXPECT_EQ(base30[i], base60[i]) << i;
    differs |= !(halfAt60[i] == base60[i]);
  }
  EXPECT_TRUE(differs) << "half a frame steps as a whole one";
}

TEST(ClothUnit, AModelThatDiesOrChangesDropsTheChainsBeforeAnyStep) {
  ClothRig rig(clothHanging(3));
  ClothRig other(clothHanging(2));
  ClothDefine define(clothWriterOf(clothChainOf(0, {10, 11, 12})));
  ClothOn on(rig, define.mpCloth);
  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 1u);
  ASSERT_EQ(on.cloth.getChain(0)->mNum, 3u);

  // A model asked to die: the chains go and nothing is stepped or written;
  // alive again, it gets them back.
  rig.hand.mUnit.setState(cUnit::kStateKill);
  on.frame();
  EXPECT_EQ(on.cloth.getChainNum(), 0u);
  for (u32 j = 1; j < 4; ++j) EXPECT_EQ(rig.world(j)[1], rig.mPose[j][1]) << j;
  rig.hand.mUnit.setState(cUnit::kStateActive);
  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 1u);
  EXPECT_EQ(on.cloth.getChain(0)->mNum, 3u);

  // Another model: rebuilt on its joints (it lacks joint 12).
  on.cloth.setModel(other.model());
  other.pose();
  on.cloth.move();
  ASSERT_EQ(on.cloth.getChainNum(), 1u);
  EXPECT_EQ(on.cloth.getChain(0)->mNum, 0u);

  // The same unit given a smaller skeleton: the old chain would reach for a
  // joint that is gone.
  on.cloth.setModel(rig.model());
  on.frame();
  ASSERT_EQ(on.cloth.getChain(0)->mNum, 3u);
  rig.hand.build({255, 0, 1}, {0, 10, 11});
  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 1u);
  EXPECT_EQ(on.cloth.getChain(0)->mNum, 0u);
}

TEST(ClothUnit, AResetSceneWithoutIterationsOnlyRebuilds) {
  auto firstFrame = [](u32 iterations, bool disturbFirst) {
    ClothRig rig(clothHanging(3));
    CdfWriter::Chain c = clothChainOf(0, {10, 11, 12});
    c.constraints.push_back({});
    ClothDefine define(clothWriterOf(c));
    ClothOn on(rig, define.mpCloth);
    if (disturbFirst) {
      on.frame();
      on.frame();
      on.cloth.getChain(0)->mpPos[3] = {40, -40, 40};
      on.cloth.getChain(0)->mpVel[2] = {3, 3, 3};
    }
    on.cloth.mResetScene = true;
    on.cloth.mResetIteration = iterations;
    on.frame();
    EXPECT_FALSE(on.cloth.mResetScene);
    std::vector<ZeMatrix> out;
    for (u32 j = 1; j < 4; ++j) out.push_back(rig.world(j));
    return out;
  };
  const std::vector<ZeMatrix> fresh = firstFrame(0, false);
  const std::vector<ZeMatrix> reset = firstFrame(0, true);
  const std::vector<ZeMatrix> settled = firstFrame(3, true);
  bool settledDiffers = false;
  for (u32 j = 0; j < fresh.size(); ++j)
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(reset[j][r], fresh[j][r]) << j;
      settledDiffers |= !(settled[j][r] == fresh[j][r]);
    }
  EXPECT_TRUE(settledDiffers);
}

TEST(ClothUnit, ABrokenChainIsSkippedAndTheRecordsAreBuiltAgainAtTheNextMove) {
  ClothRig rig(clothHanging(3));
  auto* xml = new rClothXml;
  for (u32 joint : {10u, 12u}) {
    xml->appendNewChain();
    rClothXml::Chain* c = xml->getChainObject(xml->getChainObjectNum() - 1);
    c->mFrom = joint;
    c->mTo = joint + (joint == 10 ? 1 : 0);
    c->appendIndices();
  }
  ClothOn on(rig, xml);
  xml->release();  // the unit holds it
  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 2u);
  uCloth::Chain* broken = on.cloth.getChain(0);
  uCloth::Chain* healthy = on.cloth.getChain(1);
  const rCloth::Chain* record = healthy->mpDefine;
  broken->mpPos[1].y = std::numeric_limits<f32>::quiet_NaN();
  const ZeVector3 before = healthy->mpPos[1];

  on.frame();
  // The same chains and records this move: the healthy one stepped and wrote
  // its joint, the broken one left its joints to the animation.
  ASSERT_EQ(on.cloth.getChain(1), healthy);
  EXPECT_EQ(healthy->mpDefine, record);
  EXPECT_EQ(xml->getChain(1), record);
  EXPECT_FALSE(before == healthy->mpPos[1]);
  EXPECT_TRUE(on.cloth.getChain(0)->hasNaN());
  for (u32 j = 1; j < 3; ++j) EXPECT_EQ(rig.world(j)[1], rig.mPose[j][1]) << j;
  EXPECT_TRUE(on.cloth.mRebuild);

  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 2u);
  EXPECT_FALSE(on.cloth.getChain(0)->hasNaN());
  EXPECT_EQ(on.cloth.getChain(0)->mNum, 2u);
  EXPECT_FALSE(on.cloth.mRebuild);
}

TEST(ClothUnit, AnEditedDefinitionAndTheChainArrayRebuildAndOwnTheChains) {
  ClothRig rig(clothHanging(3));
  auto* xml = new rClothXml;
  xml->appendNewChain();
  xml->getChainObject(0)->appendNewIndex();
  xml->getChainObject(0)->getIndex(0)->mJntNo = 11;
  ClothOn on(rig, xml);
  xml->release();
  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 1u);
  EXPECT_EQ(on.cloth.getChain(0)->mpJointNo[0], 11u);

  // An edit, then "reset": the next move sees the new stamp.
  xml->getChainObject(0)->getIndex(0)->mJntNo = 12;
  xml->mEditStamp[0] ^= 1;
  on.frame();
  ASSERT_EQ(on.cloth.getChainNum(), 1u);
  EXPECT_EQ(on.cloth.getChain(0)->mpJointNo[0], 12u);

  // The array accessors: resizing keeps the first entries, setting replaces.
  on.cloth.resizeChains(3);
  EXPECT_EQ(on.cloth.getChain(2), nullptr);
  on.cloth.setChain(new uCloth::Chain(&on.cloth, 2, nullptr), 2);
  on.cloth.setChain(new uCloth::Chain(&on.cloth, 2, nullptr), 2);
  on.cloth.resizeChains(1);
  ASSERT_EQ(on.cloth.getChainNum(), 1u);
  EXPECT_EQ(on.cloth.getChain(0)->mpJointNo[0], 12u);
}

TEST(ClothUnit, CreateNewGivesAnEmptyEditableDefinitionFromTheResourceSystem) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gw_cloth_create";
  std::filesystem::create_directories(folder);
  ClothRig rig(clothHanging(2));  // made before the manager: it loads no texture then
  auto* manager = new sResource(sResource::kRingSize, 1);
  manager->setRootDirectory(folder.string().c_str());
  {
    uCloth cloth;
    cloth.setModel(rig.model());
    cloth.createNewInfoFile();
    rClothXml* xml = cloth.getInfoFile() ? cloth.getInfoFile()->castTo<rClothXml>() : nullptr;
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChainNum(), 0u);
    // Edited in place, the next move builds its chain.
    xml->appendNewChain();
    xml->getChainObject(0)->mFrom = 10;
    xml->getChainObject(0)->mTo = 11;
    xml->getChainObject(0)->appendIndices();
    cloth.resetAll();
    rig.pose();
    cloth.move();
    ASSERT_EQ(cloth.getChainNum(), 1u);
    EXPECT_EQ(cloth.getChain(0)->mNum, 2u);
  }
  delete manager;
  std::filesystem::remove_all(folder);
}

using ClothDraw = PrimFixture;

TEST_F(ClothDraw, DrawOpensABatchAndRecordsNothing) {
  beginFrame();
  uCloth cloth;
  cloth.draw(trans());
  sPrim::Context* c = mpPrim->begin(trans(), uCloth::kDrawBatchKind, &cloth);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mItemNum, 0u);
}
