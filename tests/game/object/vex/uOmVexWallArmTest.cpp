// The creature wall and the punching arm: the wall's set-up, its fall when
// a player touches its zone (never with game flag 2), the strike and block
// while it stands, its withdrawal when shot down or at flag 2, its hit
// sounds; the arm's choice of target, its turns, the strike's steps, the
// dodge that frees a grab just starting, the dodge's scenario values by
// placement, and its hits that only sound.
#include <cmath>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/vex/uOma00e_VexWall.h"
#include "game/object/vex/uOma00f_VexPunch.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/object/vex/VexTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

class tVexWall : public uOma00e_VexWall {
  ZE_DTI_DECLARE(tVexWall)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tVexWall, uOma00e_VexWall, 0, 0x7Fa00E00u)

class tVexArm : public uOma00f_VexPunch {
  ZE_DTI_DECLARE(tVexArm)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tVexArm, uOma00f_VexPunch, 0, 0x7Fa00F00u)

namespace {

using Wall = uOma00e_VexWall;
using Arm = uOma00f_VexPunch;

sNoxEffect::EffectKey arenaKey(u32 n) { return effecttest::keyOf(1, 0, 504, n); }

class VexPieces : public vextest::World {
protected:
  void SetUp() override {
    World::SetUp();
    for (u32 n : {12u, 13u, 14u}) effecttest::addListUnderRoot(arenaKey(n));
  }
  void TearDown() override {
    if (cNoxMainState* main = cNoxMainState::get()) main->clearGameFlag(Wall::kWithdrawFlag);
    World::TearDown();
  }
  // The piece's area-hit shapes (one box) and its strike node `n` (attack
  // nodes before it are spheres too), then its init again to take them.
  template <class T> T& armed(const ZeVector3& at, u32 strikeNode) {
    T& p = piece<T>(at);
    auto* shapes = new rAreaHitShape;
    shapes->addShape(new AHShapeBoxRotate);
    p.mAreaHitShapeResource.set(shapes);
    shapes->release();
    for (u32 n = 0; n <= strikeNode; ++n) addSphere(p, at, 100.0f, cHit::Node::kTypeAttack);
    return p;
  }
  template <class T> static T* runningAs(const uPawn& pawn) {
    cAction* a = pawn.getRunningAction();
    return a ? a->castTo<T>() : nullptr;
  }
  static void touch(cOmZoneRef& zone) {
    if (cAreaHit* z = zone.get()) z->mResult |= 0x10;
  }
  static size_t listed(u32 n) { return effecttest::listedOf(arenaKey(n)).size(); }
  // A hit of this frame on the piece by a weapon of that id.
  static void shotBy(uPawn& unit, u32 weapon, u32 flags = 0) {
    if (!unit.mHit.getDmgInfo()) addSphere(unit, unit.mPos, 50.0f);
    DmgInfo* record = unit.mHit.getDmgInfo();
    record->Flag = true;
    record->DmgPoint = 100;
    record->mAttackerKindId = 0x01000000u | weapon << 8;
    record->Attribute1 = flags;
  }
};

TEST_F(VexPieces, TheWallsSetUp) {
  tVexWall& w = piece<tVexWall>(ZeVector3(100, 50, 200));
  EXPECT_EQ(w.mHitSetGroup[0], 15u);
  EXPECT_EQ(w.mHitSetGroup[1], 0x410u);
  EXPECT_EQ(w.mDrawWord, 0x8008u);
  EXPECT_EQ(w.getTransMode(), 37u);
  EXPECT_EQ(w.getMontageNo(), 3);
  EXPECT_EQ(w.mUVMaterialNo, 0x37u);
  EXPECT_FLOAT_EQ(w.mUVSpeed[0], -0.0025f);
  EXPECT_FLOAT_EQ(w.mUVSpeed[5], 0.0045f);
  w.placeCapsule();
  EXPECT_EQ(w.mBlockCapsule.mCapsule.p0, ZeVector3(100, 50, 200));
  EXPECT_EQ(w.mBlockCapsule.mCapsule.p1, ZeVector3(100, 222, 200));
  EXPECT_FLOAT_EQ(w.mBlockCapsule.mCapsule.r, 160.0f);
}

// A player in the zone drops the wall (not while flag 2 is up); standing,
// it strikes with the objects' row and the pieces' value, blocks, and
// goes back when shot to 0 or at flag 2.
TEST_F(VexPieces, TheWallFallsStrikesAndWithdraws) {
  cNoxMainState* main = cNoxMainState::get();
  for (bool flagFirst : {true, false}) {
    SCOPED_TRACE(flagFirst);
    tVexWall& w = armed<tVexWall>(ZeVector3(0, 0, 0), 0);
    w.init();
    frame();
    auto* wait = runningAs<Wall::cActWait>(w);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(w.mScale, ZeVector3(2, 2, 2));
    EXPECT_FLOAT_EQ(w.mMotion[0].mSpeed, 0.0f) << "frozen";
    if (flagFirst) main->setGameFlag(Wall::kWithdrawFlag);
    touch(wait->mZone);
    frame();
    frame();
    if (flagFirst) {
      EXPECT_EQ(w.mActionNo, Wall::kActWait) << "flag 2 keeps it up";
      main->clearGameFlag(Wall::kWithdrawFlag);
      wait->mZone.get()->mResult = 0;
      continue;
    }
    ASSERT_EQ(w.mActionNo, Wall::kActFall);
    EXPECT_EQ(w.mLife, 10000);
    EXPECT_EQ(listed(13), 1u);
    EXPECT_EQ(w.getPathControl()->getPathList(), w.getOwnPathList());
    const cHitTree::Node* strike = w.mHit.getNode(0);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->mAttackMask, Wall::kStrikeValue);
    EXPECT_EQ(strike->getHitParamId(), 0x1E0014);
    w.mMotion[0].mState |= 0x4;
    frame();
    EXPECT_EQ(w.mMotion[0].mMotionNo, 1u);
    EXPECT_FLOAT_EQ(w.mMotion[0].mInterFrame, 30.0f);
    w.setLife(0);
    frame();
    frame();
    ASSERT_EQ(w.mActionNo, Wall::kActBack);
    EXPECT_EQ(listed(14), 1u);
    EXPECT_EQ(w.mMotion[0].mMotionNo, 2u);
    w.mMotion[0].mSequence[0] = 1;
    frame();
    w.mMotion[0].mSequence[0] = 0;
    w.mMotion[0].mState |= 0x4;
    frame();
    EXPECT_EQ(w.getPathControl()->getPathList(), nullptr) << "the path goes at the motion's end";
  }
}

TEST_F(VexPieces, TheWallGoesBackAtFlagTwo) {
  tVexWall& w = armed<tVexWall>(ZeVector3(0, 0, 0), 0);
  w.init();
  frame();
  touch(runningAs<Wall::cActWait>(w)->mZone);
  frame();
  frame();
  ASSERT_EQ(w.mActionNo, Wall::kActFall);
  cNoxMainState::get()->setGameFlag(Wall::kWithdrawFlag);
  frame();
  EXPECT_EQ(w.mActionNo, Wall::kActBack);
  EXPECT_EQ(w.mLife, 10000) << "withdrawn, not destroyed";
}

// The hit's weapon picks one sound or two; the destroying flag ends the life.
TEST_F(VexPieces, TheWallsHits) {
  const struct {
    u32 weapon, flags;
    std::vector<s32> sounds;
    bool destroyed;
  } cases[] = {{257, 0, {251, 260}, false}, {270, 0, {251, 260}, false}, {291, 0, {251, 260}, false},
               {292, 0, {251, 260}, false}, {258, 0, {260}, false},     {258, 0x1000000, {260}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weapon);
    tVexWall& w = piece<tVexWall>(ZeVector3(0, 0, 0));
    w.mLife = w.mLifeMax = 10000;
    const u32 from = soundCount();
    shotBy(w, c.weapon, c.flags);
    EXPECT_TRUE(w.onDamage());
    EXPECT_EQ(soundsSince(from), c.sounds);
    EXPECT_EQ(w.mLife == 0, c.destroyed);
  }
}

TEST_F(VexPieces, TheArmsSetUpAndHits) {
  tVexArm& a = piece<tVexArm>(ZeVector3(0, 0, 0));
  EXPECT_EQ(a.mHitSetGroup[1], 0x410u);
  EXPECT_EQ(a.mDrawWord, 0x8008u);
  EXPECT_EQ(a.getMontageNo(), 3);
  EXPECT_EQ(a.mUVMaterialNo, 0x37u);
  a.mLife = a.mLifeMax = 500;
  shotBy(a, 0x101);
  const u32 from = soundCount();
  EXPECT_TRUE(a.onDamage());
  EXPECT_EQ(soundsSince(from).size(), 1u);
  EXPECT_EQ(a.mLife, 500) << "hits only sound";
}

// The host's arm takes the nearest player, turns about for one behind it,
// then at most 35 degrees toward him, and runs the strike's steps.
TEST_F(VexPieces, TheArmTurnsAndStrikes) {
  uPlayer* far = player(0, ZeVector3(0, 0, 900));
  uPlayer* near = player(1, ZeVector3(-300, 0, -300));  // behind and to the side
  tVexArm& a = armed<tVexArm>(ZeVector3(0, 0, 0), 1);
  a.init();
  frame();
  touch(runningAs<Arm::cActWait>(a)->mZone);
  frame();
  frame();
  ASSERT_EQ(a.mActionNo, Arm::kActPunch);
  auto* punch = runningAs<Arm::cActPunch>(a);
  ASSERT_NE(punch, nullptr);
  EXPECT_EQ(punch->getPartner(), near);
  EXPECT_EQ(a.mbFlipped, 1);
  EXPECT_NEAR(cSub::wrapAngle(a.getAngle().y - cSub::kPi), 0.0f, 1e-5f);
  EXPECT_FALSE(journal("tVexArm prompt 0x109 kind 33 for 4").empty());
  for (s32 i = 0; i < 14; ++i) frame();  // the 0.45 s wind-up
  EXPECT_NEAR(std::fabs(cSub::wrapAngle(a.getAngle().y - cSub::kPi)), 0.610865f, 1e-4f) << "clamped from 45 degrees";
  EXPECT_EQ(listed(12), 1u);
  a.mMotion[0].mSequence[0] = Arm::kEventGrab;
  frame();
  EXPECT_EQ(a.mHit.getNode(1)->getHitParamId(), Arm::kGrabParam);
  EXPECT_EQ(a.mHit.getNode(1)->mAttackMask, Arm::kStrikeValue);
  a.mMotion[0].mSequence[0] = Arm::kEventBlow;
  frame();
  a.mMotion[0].mSequence[0] = 0;
  frame();
  EXPECT_EQ(a.mHit.getNode(1)->getHitParamId(), Arm::kBlowParam);
  EXPECT_FALSE(journal("tVexArm prompt 0x109 kind 33 for 4 gone").empty());
  a.mMotion[0].mState |= 0x4;
  frame();
  for (s32 i = 0; i < 302; ++i) frame();
  EXPECT_EQ(a.mActionNo, Arm::kActWait) << "ten seconds after the strike";
  EXPECT_EQ(a.getAngle().y, 0.0f) << "back to its placed yaw";
  (void)far;
}

// A dodge frees a grab that is just starting; one already dragging stays.
TEST_F(VexPieces, ADodgeFreesAGrabJustStarting) {
  uPlayer* p0 = player(0);
  tVexArm& a = piece<tVexArm>(ZeVector3(0, 0, 0));
  a.setMotionList(motions(4), 1);
  a.setMotionList(motions(4), 2);
  a.startDrag(0, 150.0f, false);
  a.mPendingGrab = 0;
  Arm::onDodgePress(&a, 0, 0, 0, 0.0f);
  EXPECT_EQ(a.mDrag[0].mState, uOmVex_S504::kDragIdle);
  EXPECT_EQ(a.mPendingGrab, -1);
  EXPECT_TRUE(p0->isEventActionOf(&Arm::cActPlEvade::DTI) || p0->mEventAction.get());
  a.startDrag(0, 150.0f, false);
  frameAndLast();
  ASSERT_EQ(a.mDrag[0].mState, uOmVex_S504::kDragging);
  Arm::onDodgePress(&a, 0, 0, 0, 0.0f);
  EXPECT_EQ(a.mDrag[0].mState, uOmVex_S504::kDragging);
  Arm::onDodgePress(nullptr, 0, 0, 0, 0.0f);
  a.onRequest2(0, 1, 0);  // a local player's own dodge came from his press
  for (s32 n : {-1, 5}) a.onRequest2(n, 1, 0);
  EXPECT_EQ(a.mDroppedRequests, 2u);
}

TEST_F(VexPieces, TheDodgesScenarioValueByPlacement) {
  tVexArm& a = piece<tVexArm>(ZeVector3(0, 0, 0));
  const struct {
    s32 placement;
    u8 flipped;
    s32 value;
  } cases[] = {{0, 0, 6}, {0, 1, 7}, {2, 0, 10}, {2, 1, 11}, {6, 0, 8}, {6, 1, 9}, {1, 0, -1}, {7, 1, -1}};
  for (const auto& c : cases) {
    a.mSetNo = c.placement;
    a.mbFlipped = c.flipped;
    EXPECT_EQ(a.getDodgeScenarioValue(), c.value) << c.placement << "/" << int(c.flipped);
  }
}

}  // namespace
