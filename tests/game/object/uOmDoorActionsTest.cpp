// The door's actions and its actors' events: the locked door rattled until
// its lock gives way and then kicked, panels and breaks, the break's timers,
// the closed wait's prompts and the self-closing, enemy requests, the
// navigation marks, the barring objects, the stand pose and the bang's blows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmBolt.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmDoorEvents.h"
#include "game/object/uOmLock.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

class DoorActions : public cooptest::CoopModelWorld {
protected:
  void SetUp() override {
    CoopModelWorld::SetUp();
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    for (uOmDoor* door : mDoors) {
      if (uOmLock* lock = door->mpLock.get()) {
        lock->setParent(nullptr, -1);
        lock->clearActions();
      }
      door->clearActions();
    }
    mDoors.clear();
    CoopModelWorld::TearDown();
  }
  uPlayer* player(s32 slot, const ZeVector3& at) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mPos = at;
    p->updateLocalMatrix();
    p->updateWorldMatrix();
    return p;
  }
  template <class Kind> uOmDoor* door() {
    uNoxModel* unit = sObjModel::get()->create(&Kind::DTI, uOmLock::kMoveLine, true, 0);
    uOmDoor* d = unit ? unit->castTo<uOmDoor>() : nullptr;
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    mDoors.push_back(d);
    d->setState(cUnit::kStateActive);
    d->init();
    // No model in the test's asset tree: the set-up refuses the unit; the
    // door's own part of it ran, and the door is kept on.
    d->setState(cUnit::kStateActive);
    d->stepAction();
    return d;
  }
  // n frames of the door's step (its action and its per-frame checks).
  static void frames(uOmDoor* d, s32 n) {
    for (s32 i = 0; i < n; ++i) d->moveObject();
  }
  std::vector<uOmDoor*> mDoors;
};

// The player's rattle as its event runs it once it stands at the door: the
// blow at the motion's attack frame (a motion that cannot play has it at
// once), once per event.
void rattle(uPlayer* p, uOmDoor* d) {
  cOmDoorEventPL_ActMiss event;
  event.setOwner(p);
  event.init(d, 0);
  event.start();
  event.mStep[0] = 2;
  event.mbNoMotion = 1;
  event.mState = cEventAct::kStateRunning;
  ASSERT_EQ(event.getPlayer(), p);
  ASSERT_EQ(event.getDoor(), d);
  EXPECT_EQ(event.eventMove(), cEventAct::kStateFinished);
  event.mStep[0] = 2;
  event.eventMove();  // the once mark holds: no second blow
}

// A locked door in front of the player: two presses rattle it (the locked
// door's miss is the both-leaves row) and each rattle takes 150 from the
// lock; the third press kicks it open, the kick's blow drops the lock and
// the door is unlocked for good, open at rest.
TEST_F(DoorActions, ALockedDoorRattlesTwiceThenTheKickOpensItAndDropsTheLock) {
  uOmDoor* d = door<uOm1003>();
  ASSERT_EQ(d->mActionNo, uOmDoor::kRowClosedWait);
  EXPECT_EQ(d->mOpenState, uOmDoor::kOpenClosed);
  d->mWorkId = 300;
  d->setLock(1, ZeVector3(40, 100, 6));
  d->updateDoor();
  uOmLock* lock = d->mpLock.get();
  ASSERT_NE(lock, nullptr);
  lock->setState(cUnit::kStateActive);
  d->mWorkId = 0;
  uPlayer* p = player(0, ZeVector3(0, 0, 100));

  for (s32 life : {250, 100}) {
    d->onRequest(0, uOmDoor::kRequestPress, 0);
    EXPECT_EQ(d->mLastAnswerKind, uOmDoor::kOpenMiss);
    d->stepAction();
    ASSERT_EQ(d->mActionNo, uOmDoor::kRowMissBoth);
    EXPECT_TRUE(p->mbActionChanged && p->mEventAction.get()) << "the player's rattle";
    frames(d, 3);
    EXPECT_EQ(d->mActionNo, uOmDoor::kRowMissBoth) << "the door waits for the player's blow";
    rattle(p, d);
    EXPECT_EQ(lock->mLife, life);
    frames(d, 3);
    EXPECT_EQ(d->mActionNo, uOmDoor::kRowClosedWait) << "rattled shut";
    EXPECT_TRUE(d->isLocked());
  }
  d->onRequest(0, uOmDoor::kRequestPress, 0);
  EXPECT_EQ(d->mLastAnswerKind, uOmDoor::kOpenKick);
  d->stepAction();
  ASSERT_EQ(d->mActionNo, uOmDoor::kRowKick);
  EXPECT_EQ(d->mOpenState, uOmDoor::kStateOpening);
  EXPECT_FALSE(d->isClosedCollision());
  d->mImpact = 1;  // the kick's frame 27
  frames(d, 1);
  EXPECT_LE(lock->mLife, 0);
  for (s32 i = 0; i < 4 && d->mOpenState != uOmDoor::kOpenOpen; ++i) frames(d, 1);
  EXPECT_EQ(d->mOpenState, uOmDoor::kOpenOpen);
  EXPECT_FALSE(d->isLocked());
  // Nobody in the doorway: the host closes it again (rows 11, then 1).
  frames(d, 1);
  EXPECT_EQ(d->mActionNo, uOmDoor::kRowClose);
  frames(d, 3);
  EXPECT_EQ(d->mActionNo, uOmDoor::kRowClosedWait);
  EXPECT_EQ(d->mOpenState, uOmDoor::kOpenClosed);
  EXPECT_TRUE(d->mPlayerMask & uOmDoor::kStatusLockGone);
}

// Breaking: a kick after two lost panels breaks the door instead of opening
// it; impulses knock out panels of a breakable door only, the fourth
// breaks it (cause 1); a body of no joint hides nothing; a dead door asked
// to wait breaks again (cause 0, side 1); enemies' hits break a breakable
// door at once and only sound on another.
TEST_F(DoorActions, PanelsKicksAndHitsBreakOnlyBreakableDoors) {
  uOmDoor* kicked = door<uOm1000>();
  ASSERT_TRUE(kicked->isBreakable());
  uPlayer* p = player(0, ZeVector3(0, 0, -100));
  kicked->mLostPanels = 2;
  kicked->requestAction(uOmDoor::kRowKick, uPawn::kNetFlagLocal, p, -1, 0);
  kicked->stepAction();
  kicked->mImpact = 1;
  frames(kicked, 2);
  EXPECT_EQ(kicked->mActionNo, uOmDoor::kRowBreak);
  EXPECT_TRUE(kicked->isDoorDead());
  EXPECT_EQ(kicked->mBreakCause, 0);

  uOmDoor* shot = door<uOm1000>();
  uOmDoor* plain = door<uOm1003>();
  for (s32 n = 1; n <= 4; ++n) {
    shot->onHavokImpulse(phys::kNoHandle, ZeVector3(0, 0, 1), ZeVector3(0, 1, 0), nullptr, true);
    plain->onHavokImpulse(phys::kNoHandle, ZeVector3(0, 0, 1), ZeVector3(0, 1, 0), nullptr, true);
    EXPECT_EQ(shot->mLostPanels, n);
    EXPECT_EQ(shot->isDoorDead(), n == 4) << n;
  }
  EXPECT_EQ(plain->mLostPanels, 0);
  for (u32 part = 0; part < 8; ++part) EXPECT_TRUE(shot->getPartDisp(part)) << "no joint, no part hidden";
  shot->stepAction();
  EXPECT_EQ(shot->mActionNo, uOmDoor::kRowBreak);
  EXPECT_EQ(shot->mBreakCause, 1);

  shot->mBreakCause = 1;
  shot->requestAction(uOmDoor::kRowClosedWait, 0, nullptr, -1, 0);
  EXPECT_EQ(shot->mBreakCause, 0);
  EXPECT_EQ(shot->mBreakSide, 1);

  struct Case {
    bool breakable;
    u32 attribute;
    bool dead;
    u8 hitSe;
  } cases[] = {{true, 0x400, true, 1}, {true, 0x800, false, 0}, {false, 0x400, false, 1}, {true, 0, false, 1}};
  for (const Case& c : cases) {
    uOmDoor* hit = c.breakable ? door<uOm100b>() : door<uOm1003>();
    DmgInfo record;
    record.Flag = true;
    record.Attribute1 = c.attribute;
    hit->mHit.mpDmgInfo = &record;
    EXPECT_TRUE(hit->onDamage());
    EXPECT_EQ(hit->isDoorDead(), c.dead) << c.attribute;
    EXPECT_EQ(hit->mbHitSe, c.hitSe);
    hit->mHit.mpDmgInfo = nullptr;
  }
}

// The break's timers on the injected clock: 2 s with the breaking unit
// bit, then the vanish request, 5 s more; then the dead row once the
// placed-object system finds the debris out of sight; dead, it is not drawn.
TEST_F(DoorActions, TheBreakVanishesAfterItsTimersAndEndsDeadWhenUnseen) {
  uOmDoor* d = door<uOm1000>();
  d->breakDoor(0, 0, uPawn::kNetFlagLocal);
  d->stepAction();
  ASSERT_EQ(d->mActionNo, uOmDoor::kRowBreak);
  frames(d, 2);
  EXPECT_TRUE(d->mFlags & cOmDoorActBreak::kUnitFlagBreaking);
  frames(d, 60);
  EXPECT_FALSE(d->mFlags & cOmDoorActBreak::kUnitFlagBreaking);
  EXPECT_EQ(d->mbViewCull, 1);
  frames(d, 155);
  d->mbOutOfView = 0;
  frames(d, 2);
  EXPECT_EQ(d->mActionNo, uOmDoor::kRowBreak) << "seen: the debris stays";
  d->mbOutOfView = 1;
  frames(d, 2);
  EXPECT_EQ(d->mActionNo, uOmDoor::kRowDead);
  EXPECT_FALSE(d->isVisible() && (d->mFlags & cUnit::kFlagTrans));
}

// The closed wait: a prompt per present player with the door's values,
// armed while the door is not sealed, closed collision on. The open wait
// closes the door when its doorway is empty (flag 0x2) and the closing
// ends closed; open for good never closes.
TEST_F(DoorActions, ClosedWaitPromptsAndSelfClosing) {
  player(0, ZeVector3(0, 0, 100));
  player(1, ZeVector3(0, 0, 200));
  uOmDoor* d = door<uOm1003>();
  d->requestAction(uOmDoor::kRowOpenWait, 0, nullptr, -1, 0);
  d->stepAction();
  d->requestAction(uOmDoor::kRowClosedWait, 0, nullptr, -1, 0);
  d->stepAction();
  auto* wait = d->getRunningAction()->castTo<cOmDoorActWait>();
  ASSERT_NE(wait, nullptr);
  for (s32 n = 0; n < 2; ++n) {
    const cActionButton* prompt = wait->mpPrompt[n];
    ASSERT_NE(prompt, nullptr) << n;
    EXPECT_EQ(prompt->mPlayer, n);
    EXPECT_EQ(prompt->mKindNo, 0x21);
    EXPECT_EQ(prompt->mMode, 3);
    EXPECT_EQ(prompt->mCheckCode, 0x101);
    EXPECT_EQ(prompt->mMessage, 2);
  }
  EXPECT_EQ(wait->mpPrompt[2], nullptr);
  frames(d, 1);
  EXPECT_EQ(wait->mpPrompt[0]->mEnable, 1);
  EXPECT_TRUE(d->isClosedCollision());
  d->mbSleep = 1;
  frames(d, 1);
  EXPECT_EQ(wait->mpPrompt[0]->mEnable, 0) << "sealed";
  d->mbSleep = 0;

  d->requestAction(uOmDoor::kRowOpenWait, 0, nullptr, -1, 0);
  frames(d, 2);
  EXPECT_EQ(d->mActionNo, uOmDoor::kRowClose);
  EXPECT_FALSE(d->isClosedCollision());
  frames(d, 4);
  EXPECT_EQ(d->mActionNo, uOmDoor::kRowClosedWait);

  d->requestAction(uOmDoor::kRowOpenForGood, 0, nullptr, -1, 0);
  frames(d, 5);
  EXPECT_EQ(d->mActionNo, uOmDoor::kRowOpenForGood);
  EXPECT_FALSE(d->mDoorAttr & uOmDoor::kFlagAutoClose);
}

// Enemy requests: refused for a dead, sealed or open door; the opening
// with or without motion, and the bang for an unlocked door.
TEST_F(DoorActions, EnemyRequestsAndTheirRefusals) {
  tPlainPlayer enemyStandIn;  // any unit: the door only keeps it as partner
  struct Case {
    const char* what;
    u8 sleep, state, dead;
    s32 withoutMotion;
    bool granted;
    s32 row;
  } cases[] = {
      {"closed, with motion", 0, 1, 0, 0, true, uOmDoor::kRowEnemyOpen},
      {"closed, without motion", 0, 1, 0, 1, true, uOmDoor::kRowAutoOpen},
      {"sealed", 1, 1, 0, 0, false, -1},
      {"open", 0, 2, 0, 0, false, -1},
      {"dead", 0, 1, 1, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uOmDoor* d = door<uOm1003>();
    d->mbSleep = c.sleep;
    d->mOpenState = c.state;
    if (c.dead) d->mPlayerMask = uOmDoor::kStatusDead;
    EXPECT_EQ(d->requestOpenByEnemy(&enemyStandIn, c.withoutMotion), c.granted);
    if (c.granted) {
      EXPECT_EQ(d->mDoorAction, c.row);
    }
    EXPECT_EQ(d->requestBangByEnemy(&enemyStandIn), c.granted);
  }
}

// Navigation marks are written when the blocked state changes (or on a
// pending request), not every frame.
TEST_F(DoorActions, NavigationIsMarkedOnlyWhenBlockedChanges) {
  uOmDoor* d = door<uOm1003>();
  frames(d, 5);
  EXPECT_EQ(d->mNavWrites, 0u);
  d->mbSleep = 1;
  frames(d, 5);
  EXPECT_EQ(d->mNavWrites, 1u);
  d->mbSleep = 0;
  frames(d, 5);
  EXPECT_EQ(d->mNavWrites, 2u);
  d->mNavRequest = 1;
  frames(d, 5);
  EXPECT_EQ(d->mNavWrites, 3u);
}

// A bolt bars the door: made 130 along the door's local x (-130 facing the
// back), 10 up, turned by pi, and the door sealed with the bolt's flags; a
// killed bolt unseals it. A crank of no class leaves it unsealed.
TEST_F(DoorActions, BoltsBarTheDoorUntilTheyGo) {
  uOmDoor* d = door<uOm1003>();
  d->mPos = ZeVector3(300, 0, 0);
  d->setAngleY(cSub::kPi * 0.5f);
  d->setAttachment(uOmDoor::kBoltAttachId, 0, 0);
  d->updateDoor();
  uObjModel* bolt = d->getAttachment();
  ASSERT_NE(bolt, nullptr);
  EXPECT_NE(bolt->castTo<uOm089F>(), nullptr);
  EXPECT_NEAR(bolt->mPos.x, 300.0f, 1e-3f);
  EXPECT_NEAR(bolt->mPos.y, 10.0f, 1e-3f);
  EXPECT_NEAR(bolt->mPos.z, -130.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(bolt->getAngleY()), cSub::kPi * 0.5f, 1e-4f);
  EXPECT_EQ(d->mbSleep, 1);
  EXPECT_EQ(d->mDoorAttr & (uOmDoor::kFlagBolt | uOmDoor::kFlagFacingFront),
            uOmDoor::kFlagBolt | uOmDoor::kFlagFacingFront);
  bolt->setState(cUnit::kStateKill);
  frames(d, 1);
  EXPECT_EQ(d->mbSleep, 0);
  EXPECT_EQ(d->getAttachment(), nullptr);

  // The valve's crank facing the back: on the door's joint 0 at (8, 0, 0),
  // turned by pi.
  d->setAttachment(uOmDoor::kValveAttachId, 2, 1);
  d->updateDoor();
  uObjModel* crank = d->getAttachment();
  ASSERT_NE(crank, nullptr);
  EXPECT_EQ(crank->getKindWord(), 0x06087202u);
  EXPECT_EQ(crank->getParent(), d);
  EXPECT_NEAR(crank->mPos.x, 8.0f, 1e-4f);
  EXPECT_EQ(d->mbSleep, 1);
  EXPECT_EQ(d->mDoorAttr & (uOmDoor::kFlagValve | uOmDoor::kFlagFacingFront), uOmDoor::kFlagValve);
  crank->setParent(nullptr, -1);
}

// The stand offset by double-leaf mode and side, 30 nearer on the valve's
// side; a door whose model has no joint 1 gives no pose.
// A door of mode 9 makes its twin leaf: the same kind 260 along its own x
// axis, turned about, the secondary leaf linked to it as it is the primary;
// a twin whose place would lie past 1e8 is not moved there.
TEST_F(DoorActions, ADoubleDoorMakesItsTwinLeafAcrossTheDoorway) {
  struct Case {
    ZeVector3 at;
    f32 yaw;
    bool placed;
  } cases[] = {{{100.0f, 0.0f, 50.0f}, 0.0f, true},
               {{100.0f, 0.0f, 50.0f}, cSub::kPi * 0.5f, true},
               {{1.0e8f - 100.0f, 0.0f, 0.0f}, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at x " << c.at.x << ", yaw " << c.yaw);
    uNoxModel* unit = sObjModel::get()->create(&uOm1003::DTI, uOmLock::kMoveLine, true, 0);
    uOmDoor* primary = unit ? unit->castTo<uOmDoor>() : nullptr;
    ASSERT_NE(primary, nullptr);
    mDoors.push_back(primary);
    primary->mSetArg = uOmDoor::kModeDouble;
    primary->mPos = c.at;
    primary->setAngle(ZeVector3(0.0f, c.yaw, 0.0f));
    primary->setState(cUnit::kStateActive);
    primary->init();
    uOmDoor* twin = primary->mpLinkedDoor.get();
    ASSERT_NE(twin, nullptr) << "no twin leaf";
    mDoors.push_back(twin);
    EXPECT_EQ(twin->getDTI(), &uOm1003::DTI);
    EXPECT_EQ(twin->mpLinkedDoor.get(), primary);
    EXPECT_TRUE(primary->isLeaf() && !primary->isSecondary() && (primary->mDoorAttr & uOmDoor::kFlagPrimary));
    EXPECT_TRUE(twin->isLeaf() && twin->isSecondary());
    EXPECT_EQ(twin->mSetArg, uOmDoor::kModeDouble);
    if (c.placed) {
      EXPECT_NEAR(twin->mPos.x, c.at.x + 260.0f * std::cos(c.yaw), 0.01f);
      EXPECT_NEAR(twin->mPos.z, c.at.z - 260.0f * std::sin(c.yaw), 0.01f);
      EXPECT_NEAR(std::cos(twin->getAngleY()), std::cos(c.yaw + cSub::kPi), 0.001f);
      EXPECT_NEAR(std::sin(twin->getAngleY()), std::sin(c.yaw + cSub::kPi), 0.001f);
    } else {
      EXPECT_LT(twin->mPos.x, 1.0e8f) << "the twin went past the stage's bounds";
    }
  }
  // A one-leaf kick asked of the secondary leaf goes through the primary
  // and comes back to the secondary alone (mask 2: the linked leaf's row).
  uOmDoor* primary = mDoors[0];
  uOmDoor* twin = primary->mpLinkedDoor.get();
  // The placed-object system sets the twin up in its next frame.
  twin->setState(cUnit::kStateActive);
  twin->init();
  twin->setState(cUnit::kStateActive);
  twin->stepAction();
  primary->stepAction();
  ASSERT_EQ(twin->mActionNo, uOmDoor::kRowClosedWait);
  ASSERT_NE(player(0, primary->mPos + ZeVector3(60.0f, 0.0f, 80.0f)), nullptr);
  twin->requestForLeaf(0, uOmDoor::kRequestKick, uOmDoor::kKickValueOne);
  twin->stepAction();
  primary->stepAction();
  EXPECT_EQ(twin->mActionNo, uOmDoor::kRowKick);
  EXPECT_NE(primary->mActionNo, uOmDoor::kRowKickBoth);
}

TEST(DoorEvents, StandOffsetAndNoPoseWithoutJointOne) {
  struct Case {
    s32 mode;
    u8 side;
    bool valve;
    ZeVector3 offset;
  } cases[] = {
      {0, 0, false, {0, 0, 60}},  {0, 1, false, {0, 0, 60}},    {1, 0, false, {65, 0, 60}},
      {1, 1, false, {-65, 0, 60}}, {2, 0, false, {130, 0, 60}}, {2, 1, true, {-130, 0, 90}},
  };
  for (const Case& c : cases) {
    const ZeVector3 o = uOmDoor::standOffsetOf(c.mode, c.side, c.valve);
    EXPECT_EQ(o.x, c.offset.x) << c.mode << c.side;
    EXPECT_EQ(o.z, c.offset.z) << c.mode << c.side;
  }
  uOm1003 d;
  ZeVector3 pos(0, 5, 0), angle;
  EXPECT_FALSE(d.getStandPose(pos, angle, 0));
}

// An enemy's blows land on attack-bit frames after a frame without a blow:
// a bit held three frames lands on the first and the third.
TEST(DoorEvents, BangBlowsLandOnAttackBitEdges) {
  u8 flag = 0;
  const bool bits[] = {false, true, true, true, false, true};
  const bool lands[] = {false, true, false, true, false, true};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(cOmDoorEventEM_ActBang::blowLands(bits[i], flag), lands[i]) << i;
}

}  // namespace
