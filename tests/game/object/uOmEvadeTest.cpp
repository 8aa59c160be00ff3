// The evade objects: class records, their zones, the lean from a player on
// the joint in 2-degree steps with one rustle, pushers that cancel or add
// up to the limit, and sleep with the bend kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/enemy/uEmKinds.h"
#include "game/object/uOmEvade.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

constexpr f32 kDeg = 3.14159265f / 180.0f;

class tBush : public uOm086f {
public:
  void playRustle(const ZeVector3&) override { ++mRustles; }
  s32 mRustles = 0;
};

class OmEvade : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u8 i = 0; i < 2; ++i) {
      mJoints[i].mNo = i;
      mMap[i] = i;
    }
    // Joint 1 stands 50 above the bush's origin at (100, 0, 100).
    mJoints[1].mWorldMat.m[3] = {100, 50, 100, 1};
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mpBush) {
      sObjModel::get()->releaseUnitIds(mpBush.get());
      mpBush->preDelete();
      mpBush->mJoint = nullptr;
      mpBush->mJointNum = 0;
      mpBush->mpJointNoMap = uModel::sNoJointMap;
    }
    mpBush.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  tBush& make() {
    mpBush = std::make_unique<tBush>();
    tBush& b = *mpBush;
    b.mJoint = mJoints;
    b.mJointNum = 2;
    b.mpJointNoMap = mMap;
    b.mPos = ZeVector3(100, 0, 100);
    b.setState(cUnit::kStateActive);
    sObjModel::get()->entryWorkId(&b, 0, 1);
    sObjModel::get()->getEntryOf(&b)->mOwner = kHost;
    b.init();
    b.setState(cUnit::kStateActive);
    b.stepAction();
    return b;
  }
  uPlayer* player(s32 slot, const ZeVector3& at) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->setState(cUnit::kStateActive);
    p->mPos = at;
    return p;
  }
  // One frame with the zones holding whom `mask` says.
  void frame(u32 mask) {
    if (cAreaHit* outer = mpBush->getOuterZone()) outer->mResult = outer->mbEnable ? mask : 0;
    if (cAreaHit* zone = mpBush->getEntry(0)->mZone.get()) zone->mResult = zone->mbEnable ? mask : 0;
    mpBush->stepAction();
  }
  // Joint 1's local angles (Euler, middle about z).
  ZeVector3 angles() const {
    ZeMatrix m;
    mJoints[1].getLocalMat(&m);
    return ZeMatrix::toEulerZMiddle(m);
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  uModel::Joint mJoints[2];
  u8 mMap[256];
  std::unique_ptr<tBush> mpBush;
};

TEST_F(OmEvade, ClassRecordsAndConstructorValues) {
  struct Case {
    const ZeDTI* record;
    u32 kind;
    f32 nearReach;
    u32 gradient;
    s32 first, last;
  };
  const Case cases[] = {
      {&uOm086e::DTI, 0x06f00300u, 800, 90, 1, 23}, {&uOm086f::DTI, 0x06f00301u, 200, 20, 1, 1},
      {&uOm08ad::DTI, 0x06f00302u, 200, 20, 1, 9},  {&uOm091a::DTI, 0x06f00307u, 200, 20, 1, 5},
      {&uOm091b::DTI, 0x06f00308u, 200, 20, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->getName());
    EXPECT_EQ(c.record->getId(), c.kind);
    std::unique_ptr<uOmEvade> e(static_cast<uOmEvade*>(const_cast<ZeDTI*>(c.record)->newInstance()));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mNear, c.nearReach);
    EXPECT_EQ(e->mGradient, c.gradient);
    EXPECT_EQ(e->mJointStart, c.first);
    EXPECT_EQ(e->mJointEnd, c.last);
    EXPECT_EQ(e->getJointCount(), u32(c.last - c.first + 1));
  }
  EXPECT_EQ(ZeDTI::findByName("uOmEvade", &uObjModel::DTI)->newInstance(), nullptr) << "the family is abstract";
  // A bad range from a placement: cut to the joint numbers 0-255, empty
  // when it runs backwards, never an overflowing count.
  uOm086f e;
  const struct {
    s32 first, last;
    u32 count;
    s32 firstNo;
  } ranges[] = {{-5, 3, 4, 0}, {250, 0x7fffffff, 6, 250}, {-0x7fffffff - 1, 0x7fffffff, 256, 0}, {4, 3, 0, 4}};
  for (const auto& r : ranges) {
    e.mJointStart = r.first;
    e.mJointEnd = r.last;
    EXPECT_EQ(e.getJointCount(), r.count) << r.first << ".." << r.last;
    EXPECT_EQ(e.getFirstJointNo(), r.firstNo);
  }
}

// A cylinder on each joint the model has and the outer one; asleep, the
// joint zones are off. A joint past the model gets no zone.
TEST_F(OmEvade, ZonesOfTheJointsAndTheOuterZone) {
  tBush& b = make();
  EXPECT_EQ(b.mActionNo, uOmEvade::kActWait);
  EXPECT_TRUE(b.mFullLighting);
  cAreaHit* joint = b.getEntry(0)->mZone.get();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->mFlags, 0xc000030u);
  EXPECT_EQ(joint->mShapeJointNo, 1u);
  EXPECT_FALSE(joint->mbEnable) << "asleep";
  const auto* cylinder = static_cast<const AHShapeCylinder*>(joint->getShape());
  ASSERT_EQ(joint->getShapeType(), AreaHitShape::kCylinder);
  EXPECT_EQ(cylinder->mRadius, 400.0f);
  EXPECT_EQ(cylinder->mHeight, 80.0f);
  cAreaHit* outer = b.getOuterZone();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->mFlags, 0x1000030u);
  const auto* big = static_cast<const AHShapeCylinder*>(outer->getShape());
  ASSERT_EQ(outer->getShapeType(), AreaHitShape::kCylinder);
  EXPECT_EQ(big->mRadius, 800.0f);
  EXPECT_EQ(big->mHeight, 100.0f);
  EXPECT_EQ(big->mCenterPos, ZeVector3(0, -10, 0));

  // A range reaching past the model's joints: no zone there, and no fault.
  b.preDelete();
  b.mJointEnd = 3;
  b.init();
  ASSERT_NE(b.getEntry(0)->mZone.get(), nullptr);
  EXPECT_EQ(b.getEntry(1)->mZone.get(), nullptr);
  EXPECT_EQ(b.getEntry(2)->mZone.get(), nullptr);
  EXPECT_EQ(b.getEntry(3), nullptr);
  b.stepAction();
  frame(cAreaHit::kResultPlayer);
  frame(cAreaHit::kResultPlayer);
  EXPECT_EQ(b.mActionNo, uOmEvade::kActEvade);
}

// A player on the joint asks for the full 20 degrees: ten steps of 2
// degrees, one rustle; when he leaves the joint springs back, and an empty
// outer zone sends the bush to sleep with its bend kept.
TEST_F(OmEvade, APlayerOnTheJointLeansItTwentyDegreesInTenFrames) {
  tBush& b = make();
  player(0, ZeVector3(100, 0, 100));
  frame(cAreaHit::kResultPlayer);  // wakes
  ASSERT_EQ(b.mActionNo, uOmEvade::kActEvade);
  std::vector<f32> lean;
  for (s32 n = 0; n < 12; ++n) {
    frame(cAreaHit::kResultPlayer);
    lean.push_back(angles().x);
  }
  // The joint zone, switched on as the bush woke, reports from the next
  // frame on: frame 0 has no pusher yet.
  for (s32 n = 0; n <= 10; ++n) EXPECT_NEAR(lean[n], -2.0f * kDeg * f32(n), 1e-4f) << n;
  EXPECT_NEAR(lean[11], -20.0f * kDeg, 1e-4f) << "held at the target";
  EXPECT_NEAR(angles().z, 0.0f, 1e-5f);
  EXPECT_EQ(b.mRustles, 1) << "once per push start";

  // Gone from the joint zone, still in the outer one: back 2 degrees a frame.
  frame(cAreaHit::kResultEnemy & 0);
  // The outer zone emptied in that frame: asleep, the bend kept.
  EXPECT_EQ(b.mActionNo, uOmEvade::kActWait);
  EXPECT_NEAR(angles().x, -20.0f * kDeg, 1e-4f);
  for (s32 n = 0; n < 5; ++n) frame(0);
  EXPECT_NEAR(angles().x, -20.0f * kDeg, 1e-4f) << "asleep the joints keep their bend";
  // Awake again with nobody on the joint: it returns toward 0.
  if (cAreaHit* outer = b.getOuterZone()) outer->mResult = cAreaHit::kResultPlayer;
  b.stepAction();
  ASSERT_EQ(b.mActionNo, uOmEvade::kActEvade);
  for (s32 n = 0; n < 10; ++n) {
    if (cAreaHit* outer = b.getOuterZone()) outer->mResult = cAreaHit::kResultPlayer;
    b.stepAction();
  }
  EXPECT_NEAR(angles().x, 0.0f, 1e-4f);
  EXPECT_EQ(b.mRustles, 1);
  // A fresh push rustles again.
  frame(cAreaHit::kResultPlayer);
  EXPECT_EQ(b.mRustles, 2);
}

// Target angles: opposite pushers cancel, the same side adds up and the
// bend stops at pi / 2; a pusher past the reach adds nothing; the offset is
// turned into the object's frame.
TEST_F(OmEvade, PushersCancelAddUpAndTurnWithTheObject) {
  uOm086e e;  // reach 800, 90 degrees a pusher
  using P = uOmEvade::Pusher;
  struct Case {
    std::vector<P> pushers;
    f32 yaw, tx, tz;
  };
  const f32 full = 90.0f * kDeg;
  const Case cases[] = {
      {{{400, 0, 1}}, 0, 0, 0.5f * full},                 // half way: half the bend, about z
      {{{400, 0, 1}, {-400, 0, 1}}, 0, 0, 0},             // opposite sides cancel
      {{{0, 200, 1}, {0, 200, 1}}, 0, -1.5f * full, 0},    // the same side adds up
      {{{900, 0, 1}}, 0, 0, 0},                           // past the reach
      {{{0, 400, 4}}, 0, -2.0f * full, 0},                // weight 4
      {{{400, 0, 1}}, 3.14159265f / 2, -0.5f * full, 0},  // turned a quarter: +x is its front
  };
  for (const Case& c : cases) {
    f32 tx = 0, tz = 0;
    e.targetAngles(c.pushers.data(), u32(c.pushers.size()), c.yaw, tx, tz);
    EXPECT_NEAR(tx, c.tx, 1e-4f);
    EXPECT_NEAR(tz, c.tz, 1e-4f);
  }
  // The bend toward a target past pi / 2 stops there (steps of 2 degrees).
  uModel::Joint joint;
  uOmEvade::JointEntry entry;
  for (s32 n = 0; n < 60; ++n) e.bendJoint(joint, entry, 3.0f, -1.0f, true);
  ZeMatrix m;
  joint.getLocalMat(&m);
  EXPECT_NEAR(ZeMatrix::toEulerZMiddle(m).x, 1.5707964f, 1e-3f);
  EXPECT_NEAR(ZeMatrix::toEulerZMiddle(m).z, -1.0f, 1e-3f) << "no lower limit";
}

// Hiding the object switches the outer zone off: asleep at the next step.
TEST_F(OmEvade, DrawOffSwitchesTheOuterZoneOff) {
  tBush& b = make();
  frame(cAreaHit::kResultPlayer);
  ASSERT_EQ(b.mActionNo, uOmEvade::kActEvade);
  b.setDrawEnable(false);
  EXPECT_FALSE(b.getOuterZone()->mbEnable);
  EXPECT_EQ(b.getOuterZone()->mResult, 0u);
  frame(cAreaHit::kResultPlayer);
  EXPECT_EQ(b.mActionNo, uOmEvade::kActWait);
}

// The enemies of a joint zone: a uEm66 pushes with its joints 2, 5 and 24
// (those in reach) at weight 4, another enemy with its position at weight
// 1, and no joint takes more than six pushers.
TEST_F(OmEvade, EnemiesPushAndTheBigOneWithThreeJointsAtFourTimes) {
  uEm66 big;
  u8 map[256];
  std::memset(map, 0xFF, sizeof(map));
  uModel::Joint joints[4];
  const u8 numbers[4] = {2, 5, 24, 7};
  const f32 xs[4] = {150, 20, 90, 110};  // joint 24 past the reach of 200
  for (u8 i = 0; i < 4; ++i) {
    joints[i].mNo = numbers[i];
    map[numbers[i]] = i;
    joints[i].mWorldMat.m[3] = {xs[i], 30, i == 2 ? 300.0f : 100.0f, 1};
  }
  big.mJoint = joints;
  big.mJointNum = 4;
  big.mpJointNoMap = map;
  uEm60 small;
  small.mPos = ZeVector3(60, 0, 100);
  static std::vector<cUnit*> sEnemies;
  sEnemies = {&big, &small};
  const cAreaHit::EnemyFunc saved = cAreaHit::getEnemyFunc();
  cAreaHit::setEnemyFunc([](u32 n) -> cUnit* { return n < sEnemies.size() ? sEnemies[n] : nullptr; });

  uOm086f bush;
  cAreaHit zone;
  zone.mResult = cAreaHit::kResultEnemy;
  uOmEvade::Pusher pushers[uOmEvade::kPusherMax];
  bush.gatherCandidates();
  ASSERT_EQ(bush.collectPushers(zone, 100, 100, pushers), 3u);
  EXPECT_EQ(pushers[0].mX, 50.0f);
  EXPECT_EQ(pushers[0].mWeight, 4.0f);
  EXPECT_EQ(pushers[1].mX, -80.0f);
  EXPECT_EQ(pushers[1].mWeight, 4.0f);
  EXPECT_EQ(pushers[2].mX, -40.0f);
  EXPECT_EQ(pushers[2].mWeight, 1.0f) << "another enemy: its position";
  zone.mResult = 0;
  EXPECT_EQ(bush.collectPushers(zone, 100, 100, pushers), 0u) << "the zone holds nobody";

  // Three of each: six pushers at most.
  sEnemies = {&big, &small, &big, &small};
  zone.mResult = cAreaHit::kResultEnemy;
  bush.gatherCandidates();
  EXPECT_EQ(bush.collectPushers(zone, 100, 100, pushers), 6u);
  cAreaHit::setEnemyFunc(saved);
  big.mJoint = nullptr;
  big.mJointNum = 0;
  big.mpJointNoMap = uModel::sNoJointMap;
}

}  // namespace
