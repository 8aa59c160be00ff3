// The motor boat of the river stage: its rows and its start by the story's
// progress, the route legs (motions, leg numbers, follow-ups at the motion's
// end, the hull's attack node from C), the helmsman seated and held, the
// speed sampling with its wake and engine value, and the enemy legs. No
// model: the root joint is the boat's own matrix, moved by the test.
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/object/uOm1307_Boat.h"
#include "tests/game/object/s508/S508TestSupport.h"

// Drives the boat through its action requests and reads back the leg number, motions, hull attack
// mask, helmsman's state, speed samples and wakes. Each test makes a boat, asks for a leg, and
// steps frames by hand, because requests and motion ends take effect in the frames that follow.
// The progress value and the frame time live in global managers, so a test that changes them
// affects later frames too. The derived boat reports no resources and so needs no files, while the
// table checks use the plain class.
class tBoat : public uOm1307_Boat {
  ZE_DTI_DECLARE(tBoat)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tBoat, uOm1307_Boat, 0, 0x7F130700u)

namespace {

using Om1307 = uOm1307_Boat;

class MotorBoatRide : public s508test::World {
protected:
  void SetUp() override {
    World::SetUp();
    // The wakes are counted by effect key, so the lists for keys 0 to 3 have to be in place before
    // a boat runs its first frame.
    for (u32 n = 0; n <= 3; ++n) effecttest::addListUnderRoot(wakeKey(n));
  }
  void TearDown() override {
    // The progress is kept in sInfoMan and not in the fixture. Left at 5261 it would change the
    // starting leg of a boat made by a later test.
    setProgress(0);
    World::TearDown();
  }
  static sNoxEffect::EffectKey wakeKey(u32 n) { return effecttest::keyOf(4, 0x13, 0x07, n); }
  static u32 wakes(u32 n) { return u32(effecttest::listedOf(wakeKey(n)).size()); }
  static void setProgress(s32 n) { sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = n; }
  // Call setProgress first, since the boat returned has already run a frame and taken its starting
  // leg. The driver is handed over before that frame; a null driver leaves the helm empty.
  tBoat& boat(uPlayer* driver = nullptr) {
    tBoat& b = make<tBoat>(ZeVector3(0, 0, 0), 0.0f, "boat");
    // The arguments 9 and 4 are one above the highest motion numbers expected below: 8 on slot 0
    // and 3 on slot 1.
    b.setMotionList(motions(9), 0);
    b.setMotionList(motions(4), 1);
    // This box becomes node 0 of the hit set, whose attack mask the route test reads.
    addBox(b, ZeVector3(-100, 0, -300), ZeVector3(100, 80, 300), cHit::Node::kTypeAttack);
    b.setDriver(driver);
    frame();
    return b;
  }
  // The helmsman in slot 2, computer-driven.
  uPlayer* helmsman() {
    uPlayer* p = player(2);
    p->mControlKind = uPlayer::kControlComputer;
    return p;
  }
  // Asks for a leg as the stage script does and runs its first frame.
  void leg(Om1307& b, s32 no) {
    // A fatal assertion in a helper leaves only the helper: after a refused request the frame is
    // skipped and the calling test goes on.
    ASSERT_TRUE(b.requestAction(no, 0, nullptr, -1, 0));
    frame();
  }
};

TEST_F(MotorBoatRide, RowsPropertiesAndTheStartByProgress) {
  EXPECT_EQ(Om1307::DTI.getId(), 0x06A01000u);
  struct Case {
    s32 progress;
    s32 leg;
  };
  // The two values sit on either side of the switch: 5260 still waits at the start, 5261 already
  // waits at C.
  for (const Case c : {Case{5260, Om1307::kActWaitStart}, Case{5261, Om1307::kActWaitC}}) {
    setProgress(c.progress);
    tBoat& b = boat();
    EXPECT_EQ(b.mLeg, c.leg) << c.progress;
    EXPECT_EQ(b.mActionNo, c.leg) << c.progress;
    EXPECT_EQ(b.getEngineSound(), nullptr) << "no engine resource, no sound unit";
  }
  Om1307 plain;
  EXPECT_EQ(plain.getResourceCount(), 8u);
  EXPECT_STREQ(plain.getResourceTable()[3].mpPath, "pawn\\om\\om1307\\motion\\om1307_npc");
  EXPECT_EQ(plain.getResourceTable()[5].mpPath, nullptr);
  EXPECT_EQ(plain.getActionCount(), 10u);
  EXPECT_EQ(plain.getActionTable()[7].mpClass, &Om1307::cActWait_Em::DTI);
  EXPECT_EQ(plain.getActionTable()[7].mArg, 1);
  EXPECT_EQ(plain.getActionTable()[9].mpClass, &Om1307::cActMove_Em::DTI);
  EXPECT_EQ(plain.mHitSetGroup[0], 31u);
  EXPECT_EQ(plain.mHitSetGroup[1], 32u);
  // The minimum starts far above any real speed, so that the first sample, such as 270, replaces
  // it.
  EXPECT_FLOAT_EQ(plain.mSpeedMin, 1e13f);
  EXPECT_FALSE(plain.isActivated());
  ZePropertyList list;
  plain.registerProperties(&list);
  ASSERT_NE(list.findByName("mSpeedMax"), nullptr);
  ASSERT_NE(list.findByName("mSpeedMin"), nullptr);
  EXPECT_NE(list.findByName("Speed"), nullptr);
}

TEST_F(MotorBoatRide, RouteLegsSeatAndHoldTheHelmsmanAndAskForTheNextStop) {
  uPlayer* driver = helmsman();
  tBoat& b = boat(driver);
  struct Case {
    s32 action;
    u16 motion0, motion1;
    f32 speed0;
    bool move, attack;
    s32 next;  // what the motion's end asks for
  };
  const Case cases[] = {
      {Om1307::kActMoveStartC, 0, 1, 0.6f, true, false, Om1307::kActWaitC},
      {Om1307::kActMoveCE, 4, 1, 0.8f, true, true, Om1307::kActWaitE},
      {Om1307::kActWaitE, 5, 3, 1.0f, false, true, Om1307::kActWaitE},
      {Om1307::kActMoveEEnd, 6, 1, 1.0f, true, true, Om1307::kActMoveEEnd},
  };
  // One boat runs the rows in order, so each leg is requested on top of whatever the row before
  // left running.
  for (const Case& c : cases) {
    leg(b, c.action);
    frame();
    SCOPED_TRACE(c.action);
    EXPECT_EQ(b.mLeg, c.action);
    EXPECT_EQ(b.mbMoving, c.move ? 1 : 0);
    EXPECT_EQ(b.mMotion[0].mMotionNo, c.motion0);
    EXPECT_FLOAT_EQ(b.mMotion[0].mSpeed, c.speed0);
    EXPECT_EQ(b.mMotion[0].mAttr, 6);
    EXPECT_EQ(b.mMotion[1].mMotionNo, c.motion1);
    EXPECT_FLOAT_EQ(b.mMotion[1].mBlend, 1.0f);
    EXPECT_NEAR(b.mPos.y, -50.6f, 1e-4f) << "the route lives in the root joint";
    ASSERT_NE(b.mHit.getNode(0), nullptr);
    // The node exists on every leg and only its mask changes: on the first row it must differ from
    // kAttackMask, from the second on it must match.
    EXPECT_EQ(b.mHit.getNode(0)->mAttackMask == Om1307::kAttackMask, c.attack) << "the hull strikes from C on";
    // The helmsman at the helm on joint 1, held there.
    EXPECT_TRUE(driver->isEventActionOf(c.move ? static_cast<const ZeDTI*>(&Om1307::cEventActDriving::DTI)
                                                : static_cast<const ZeDTI*>(&Om1307::cEventActWaiting::DTI)));
    EXPECT_EQ(driver->mpParent.get(), &b);
    EXPECT_EQ(driver->mParentNo, 1);
    // With the boat as his parent, these are offsets from joint 1 and not world coordinates.
    EXPECT_FLOAT_EQ(driver->mPos.y, 52.0f);
    EXPECT_FLOAT_EQ(driver->mPos.z, -258.0f);
    EXPECT_EQ(driver->mHit.mSleep, c.move) << "driving takes his hit set away, waiting keeps it";
    EXPECT_TRUE(driver->mObjAdj.isAllSkip());
    EXPECT_FLOAT_EQ(driver->mMutekiTimer, 1.0f);
    EXPECT_NE(b.mFlags & Om1307::kDriverFlag, 0u);
    EXPECT_EQ(driver->mMotion[0].mMotionNo, c.move ? Om1307::kMotionDrive : Om1307::kMotionRelaxed);
    // The motion's end: the next stop, the slot back with the host.
    b.mPlayerMask = 0x4;
    endMotion(b);
    frame();
    frame();
    EXPECT_EQ(b.mActionNo, c.next);
    if (c.next == c.action) {
      EXPECT_EQ(b.mPlayerMask & 0xF, 0) << "released";
    }
  }
}

TEST_F(MotorBoatRide, SpeedSamplesSwitchTheWakeAndDriveTheEngine) {
  struct Value {
    f32 speed, value;
  };
  // The value follows 0.1 + speed x 0.00045 and stops at 1: 800 gives 0.1 + 0.36 = 0.46, 2000
  // gives exactly 1, and 5000 is held there.
  for (const Value v : {Value{0, 0.1f}, Value{800, 0.46f}, Value{1500, 0.775f}, Value{1999.9f, 0.99995f},
                        Value{2000, 1.0f}, Value{5000, 1.0f}})
    EXPECT_NEAR(Om1307::engineValueOf(v.speed), v.value, 1e-5f) << v.speed;

  tBoat& b = boat();
  EXPECT_GE(wakes(Om1307::kWakeWait), 1u);
  leg(b, Om1307::kActMoveStartC);
  EXPECT_GE(wakes(Om1307::kWakeSlow), 1u);
  // The pointer is read again after both loops, so the same action has to keep running; no motion
  // end is forced in this test.
  auto* move = runningAs<Om1307::cActMove>(b);
  ASSERT_NE(move, nullptr);
  // A frame's shift of 12 cm at 1/30 s: 360 cm/s, fast at the resample.
  const f32 fastShift = 12.0f;
  for (s32 i = 0; i < 20; ++i) {
    b.mPos.z += fastShift;
    frame();
  }
  EXPECT_EQ(move->mbFast, 1);
  EXPECT_GE(wakes(Om1307::kWakeFast), 1u);
  EXPECT_NEAR(b.mSpeedMax, 360.0f, 0.05f);
  // A shift of 9 cm at 1/30 s is 270 cm/s, which must count as slow where 360 counted as fast.
  const f32 slowShift = 9.0f;
  for (s32 i = 0; i < 20; ++i) {
    b.mPos.z += slowShift;
    frame();
  }
  EXPECT_EQ(move->mbFast, 0);
  // The maximum holds through the slower stretch. A zero sample from the frames before the first
  // shift would pull the minimum below 270.
  EXPECT_NEAR(b.mSpeedMax, 360.0f, 0.05f);
  EXPECT_NEAR(b.mSpeedMin, 270.0f, 0.05f);
  // A frame of no time samples no speed.
  const f32 before = b.mSpeedMax;
  // Dividing the 100 cm shift by a zero frame time would give an infinite speed, and the maximum
  // would keep it.
  sFps::get()->mDeltaSec = 0.0f;
  b.mPos.z += 100.0f;
  frame();
  frame();
  EXPECT_FLOAT_EQ(b.mSpeedMax, before);
}

TEST_F(MotorBoatRide, WithoutAHelmsmanAndOnEnemyLegsNothingIsHeld) {
  // He stands in slot 2 like the helmsman but is never passed to setDriver, so being there must
  // not seat him.
  uPlayer* bystander = player(2);
  tBoat& b = boat();
  leg(b, Om1307::kActMoveStartC);
  frame();
  EXPECT_EQ(b.mbMoving, 1);
  EXPECT_FALSE(bystander->isEventActionOf(&Om1307::cEventActDriving::DTI));

  struct Case {
    s32 action;
    u16 motion0;
    f32 speed0, frame1;
    s32 leg;
  };
  // A frame1 of -1 marks a wait row, which takes the wake branch below. Both waits share leg 6 and
  // both moves leg 7, while the motion, 7 or 8, tells the variants apart.
  const Case cases[] = {{Om1307::kActWaitEm0, 7, 0.0f, -1, 6}, {Om1307::kActWaitEm1, 8, 0.0f, -1, 6},
                        {Om1307::kActMoveEm0, 7, 0.6f, 20, 7}, {Om1307::kActMoveEm1, 8, 0.6f, 50, 7}};
  for (const Case& c : cases) {
    tBoat& e = boat();
    // The new boat may already have a wake from its ordinary wait, so the count is taken before
    // the enemy leg and must not grow.
    const u32 waitWakes = wakes(Om1307::kWakeWait);
    leg(e, c.action);
    frame();
    SCOPED_TRACE(c.action);
    EXPECT_EQ(e.mLeg, c.leg);
    EXPECT_EQ(e.mMotion[0].mMotionNo, c.motion0);
    EXPECT_FLOAT_EQ(e.mMotion[0].mSpeed, c.speed0);
    if (c.frame1 >= 0) {
      EXPECT_EQ(e.mMotion[1].mMotionNo, 1);
      EXPECT_GE(wakes(Om1307::kWakeEnemy), 1u);
      endMotion(e);
      frame();
      frame();
      EXPECT_EQ(e.mActionNo, c.action) << "no follow-up after an enemy leg";
    } else {
      EXPECT_LE(wakes(Om1307::kWakeWait), waitWakes) << "an enemy wait starts no wake";
    }
  }
}

}  // namespace
