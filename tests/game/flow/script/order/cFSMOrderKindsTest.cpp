// The character, player, enemy, object and item order sets: goto and keep
// area, the humanoid's goto bits, the action tables, the player's orders,
// and the door, dead body, elevator, gate and item orders.
#include <memory>
#include <vector>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/object/uOmCoopGate.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmDive.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmElevator.h"
#include "game/pawn/item/uItem.h"
#include "tests/game/flow/script/order/PawnOrderTestSupport.h"

namespace pawnordertest {

// Doors, bodies, gates and elevators with class ids of their own: the
// elevators' variants are the low bytes.
class tKindDoor : public uOmDoor {
  ZE_DTI_DECLARE(tKindDoor)
public:
  // The three overrides hand back plain fields, so a test can change what the order set reads from
  // its door between two calls without driving a real door.
  bool hasHolder() const override { return mbHolder; }
  f32 getOmVol() const override { return mVol; }
  bool getOmFlag() const override { return mbFlag; }
  bool mbHolder = false;
  f32 mVol = 0.0f;
  bool mbFlag = false;
};
// Elevators keep no action table here: they note the requests they get.
class tKindElevator : public uOmElevator {
  ZE_DTI_DECLARE(tKindElevator)
public:
  // Only the action number is kept; the net flags and the remaining arguments are dropped.
  // Returning true tells the caller that the request was taken.
  bool requestAction(s32 no, u32 netFlags, cUnit*, s32, s32) override {
    mRequested.push_back(no);
    return true;
  }
  // Grows over the elevator's whole life and is not cleared by the tests, so a comparison with a
  // list covers all requests since construction, not just the last call.
  std::vector<s32> mRequested;
};
// Variant 3, from the low byte of 0x06FFE103. It inherits the request log, and the elevator test
// expects an immediate ride to request nothing here.
class tKindElevator3 : public tKindElevator {
  ZE_DTI_DECLARE(tKindElevator3)
};
// Variant 131, or 0x83, from the low byte of 0x06FFE183. In the elevator test an immediate ride
// requests action 0 here and leaves the open effect off.
class tKindElevator131 : public tKindElevator {
  ZE_DTI_DECLARE(tKindElevator131)
};

}  // namespace pawnordertest

// Each id must be unique among the registered classes. The last two name tKindElevator as parent,
// matching the C++ inheritance, so casts through the class information reach the shared base.
ZE_DTI_DEFINE(pawnordertest::tKindDoor, uOmDoor, 0, 0x06FFE000u)
ZE_DTI_DEFINE(pawnordertest::tKindElevator, uOmElevator, 0, 0x06FFE100u)
ZE_DTI_DEFINE(pawnordertest::tKindElevator3, pawnordertest::tKindElevator, 0, 0x06FFE103u)
ZE_DTI_DEFINE(pawnordertest::tKindElevator131, pawnordertest::tKindElevator, 0, 0x06FFE183u)

namespace pawnordertest {

using KindOrders = PawnOrderWorld;

// ---- Characters

TEST_F(KindOrders, GotoIsALevelOneRequestInRadiansArrivedOnlyWhileNoHigherLevelIsInUse) {
  uPlayer* player = makePlayer(0);
  ASSERT_NE(player, nullptr);
  cFSMOrderPlayer set(player);
  cFSMOrderCharacter::FuncParamGoto go;
  go.mGoType = 3;
  go.mGotoPos = ZeVector3(100, 0, 200);
  // The record holds degrees. The order multiplies by pi/180, so 90 becomes about 1.5708 and 180
  // about 3.1416 in the request's mDir.
  go.mGotoAngle = ZeVector3(0, 90, 180);
  runOn(set, &cFSMOrderCharacter::setGotoEnter, &go);
  // A live reference to the level 1 slot, not a copy.
  const uCharacter::PosRequest& r = player->mRequest[1];
  EXPECT_TRUE(r.mbUse);
  EXPECT_EQ(r.mPos, ZeVector3(100, 0, 200));
  EXPECT_FLOAT_EQ(r.mDir.y, 90 * 0.017453292f);
  EXPECT_FLOAT_EQ(r.mDir.z, 180 * 0.017453292f);
  EXPECT_EQ(r.mWord, 3);
  ZePropertyList list;
  set.registerProperties(&list);
  // The property is looked up once and read again after each change below, so it has to fetch the
  // current state on every read instead of holding a value from registration.
  const ZeProperty* arrival = list.findByName("mbGotoArrival");
  ASSERT_NE(arrival, nullptr);
  EXPECT_FALSE(arrival->getU8());
  // State 1 on level 1 is what counts as arrived.
  player->setRequestState(1, 1);
  EXPECT_TRUE(arrival->getU8());
  // Level 1 keeps its state of 1 here, yet the arrival must read false, because a request on a
  // higher level means the scripted goto is not the one in control.
  player->setGotoRequest(ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 1, 2, 0.0f);
  EXPECT_FALSE(arrival->getU8()) << "level 2 is in use";
  player->clearGotoRequest(2);
  // Ending a goto works without a record, unlike ending a keep area further down.
  runOn(set, &cFSMOrderCharacter::endGoto, nullptr);
  EXPECT_FALSE(player->mRequest[1].mbUse);
  // Keep area: level 1 of the reference records; its end needs a record.
  cFSMOrderCharacter::FuncParamKeepArea keep;
  keep.mKeepAreaNo = 7;
  runOn(set, &cFSMOrderCharacter::setKeepArea, &keep);
  EXPECT_TRUE(player->mRef[1].mbUse);
  EXPECT_EQ(player->mRef[1].mWord, 7);
  player->setRefState(1, 1);
  EXPECT_TRUE(list.findByName("mbKeepAreaArrival")->getU8() != 0);
  // With no record the end order returns without touching the request, so level 1 is still in use;
  // the same call with the record then frees it.
  runOn(set, &cFSMOrderCharacter::endKeepArea, nullptr);
  EXPECT_TRUE(player->mRef[1].mbUse);
  runOn(set, &cFSMOrderCharacter::endKeepArea, &keep);
  EXPECT_FALSE(player->mRef[1].mbUse);
  // A player is no humanoid enemy: no script bits, no motion.
  EXPECT_EQ(player->mMotion[0].mMotionNo, 0xFFFF);
}

// Every case starts with all four bits of 0xC300 set, so the test sees both the bits an order sets
// and the stale ones it has to clear.
TEST_F(KindOrders, TheHumanoidsGotoSetsItsScriptBitsByKindAndReplaysItsMotion) {
  struct Case {
    u8 goType;
    bool noAutoEnd, noAttack;
    u32 bits;  // of 0xC300 | 0x10000 after the order
  };
  // Kinds 0 and 3 give 0x100, kind 1 gives 0x200, kind 2 gives 0x4000 and kind 4 none. No attack
  // adds 0x8000 and no auto end adds 0x10000, so kind 4 with both reads 0x18000 and kind 1 with no
  // attack reads 0x8200.
  const Case cases[] = {
      {0, false, false, 0x100}, {1, false, false, 0x200},  {2, false, false, 0x4000}, {3, false, false, 0x100},
      {4, false, false, 0},     {4, true, true, 0x18000}, {1, false, true, 0x8200},
  };
  for (const Case& c : cases) {
    const u8 goType = c.goType;
    // A fresh enemy for each case keeps bits, requests and motions of one kind from leaking into
    // the next.
    uEm10 enemy;
    cFSMOrderEm10 set(&enemy);
    enemy.mThinkAttr = 0xC300u | 0x1u;
    cFSMOrderCharacter::FuncParamGoto go;
    go.mGoType = goType;
    go.mNoAutoEnd = c.noAutoEnd;
    go.mNoAttack = c.noAttack;
    go.mMotBankNo = 2;
    go.mMotNo = 9;
    runOn(set, &cFSMOrderCharacter::setGotoEnter, &go);
    EXPECT_EQ(enemy.mThinkAttr & 0x1C300u, c.bits) << int(goType);
    EXPECT_EQ(enemy.mThinkAttr & 0x1u, 0x1u) << "other bits stay";
    EXPECT_EQ(enemy.mGoto[1].mbGoto, true) << "the intel's record too";
    // Bank and number are packed as bank * 256 + number, here 2 * 256 + 9 = 521. Only kind 2 may
    // start it; the other kinds must leave the motion alone.
    EXPECT_EQ(enemy.mMotion[0].mMotionNo == 2 * 256 + 9, goType == 2) << int(goType);
    // Kind 2 plays its motion again whenever something replaced it.
    enemy.mMotion[0].mMotionNo = 5;
    runOn(set, &cFSMOrderCharacter::setGotoUpdate, &go);
    EXPECT_EQ(enemy.mMotion[0].mMotionNo == 2 * 256 + 9, goType == 2) << int(goType);
    enemy.clearActions();
  }
}

// The sets are built without an owner, since the mapping depends only on the set's class and the
// number. A result of -1 means the number is refused.
TEST_F(KindOrders, ActionTablesMapScriptNumbersAndRefuseTheRest) {
  struct Case {
    cFSMOrderPawn* set;
    s32 no, mapped;
  };
  cFSMOrderEm10 em10;
  cFSMOrderEm30 em30;
  cFSMOrderEm42 em42;
  cFSMOrderPawn pawn;
  // The em10 table takes 0 to 7, so 8 and -1 probe both ends. The plain pawn set has no table and
  // passes 77 through unchanged.
  const Case cases[] = {
      {&em10, 0, 151}, {&em10, 1, 152}, {&em10, 2, 146}, {&em10, 3, 145}, {&em10, 4, 5},  {&em10, 5, 30},
      {&em10, 6, 21},  {&em10, 7, 144}, {&em10, 8, -1},  {&em10, -1, -1}, {&em30, 0, 39}, {&em30, 1, -1},
      {&em42, 0, 3},   {&em42, 1, 8},   {&em42, 2, -1},  {&pawn, 77, 77},
  };
  for (const Case& c : cases) EXPECT_EQ(c.set->mapActionNo(c.no), c.mapped) << c.set->getDTI()->getName() << c.no;
}

TEST_F(KindOrders, EnemyAttributesAndTheHumanoidsAttributeWord) {
  uEm10 enemy;
  cFSMOrderEm10 set(&enemy);
  // The defaults are type 0 and enable on, which is why the first run writes 1 to mScriptAttr[0].
  cFSMOrderEnemy::FuncParamSetEmAttr attr;
  runOn(set, &cFSMOrderEnemy::emAttr, &attr);
  EXPECT_EQ(enemy.mScriptAttr[0], 1);
  attr.mType = 1;
  runOn(set, &cFSMOrderEnemy::emAttr, &attr);
  EXPECT_EQ(enemy.mScriptAttr[1], 0x80);
  attr.mEnable = false;
  runOn(set, &cFSMOrderEnemy::emAttr, &attr);
  EXPECT_EQ(enemy.mScriptAttr[1], 0);
  // Enable is still false here. If an unknown type fell back to entry 0 it would clear the 1 set
  // earlier, and the check below would catch it.
  attr.mType = 2;  // no such attribute
  runOn(set, &cFSMOrderEnemy::emAttr, &attr);
  EXPECT_EQ(enemy.mScriptAttr[0], 1);
  cFSMOrderEm10::FuncParamAttr_Em10 word;
  word.mAttr = 0x30;
  // Enabling ORs the bits in, 0x01 | 0x30 = 0x31. Disabling then masks them out, 0x31 & ~0x11 =
  // 0x20, so bits outside the record's mask survive both ways.
  enemy.mThinkAttr = 0x1;
  runOn(set, &cFSMOrderEm10::attrEm10, &word);
  EXPECT_EQ(enemy.mThinkAttr, 0x31u);
  word.mEnable = false;
  word.mAttr = 0x11;
  runOn(set, &cFSMOrderEm10::attrEm10, &word);
  EXPECT_EQ(enemy.mThinkAttr, 0x20u);
}

TEST_F(KindOrders, Em34StartsByItsActType) {
  uEm34 enemy, part;
  // Act types 10 and 11 work on the linked part and not on the enemy itself: 10 starts the part
  // and 11 sets its state back to 0.
  enemy.mpLinkedPart = &part;
  cFSMOrderEm34 set(&enemy);
  cFSMOrderEm34::FuncParamEm34Start start;
  start.mS32 = 5;
  runOn(set, &cFSMOrderEm34::startEm34, &start);
  EXPECT_EQ(enemy.mEm34State, 0u) << "5 does nothing";
  runOn(set, &cFSMOrderEm34::startEm34, nullptr);
  EXPECT_EQ(enemy.mEm34State, uEm34::kStateStartMark) << "no record starts as 0";
  start.mS32 = 10;
  runOn(set, &cFSMOrderEm34::startEm34, &start);
  EXPECT_EQ(part.mEm34State, uEm34::kStatePartStarted);
  start.mS32 = 11;
  runOn(set, &cFSMOrderEm34::startEm34, &start);
  EXPECT_EQ(part.mEm34State, 0u);
}

// ---- Players

TEST_F(KindOrders, VoiceTableTakesThePartnersCharacterForItsFirstEntry) {
  struct Case {
    u32 n;
    s32 partner, voice;
  };
  // Only entry 0 looks at the partner: character 2 gives voice 12, while 0, 7 and no partner (-1)
  // give 10. Numbers past entry 3 give -1, no voice.
  const Case cases[] = {{0, 2, 12}, {0, 0, 10}, {0, -1, 10}, {0, 7, 10}, {1, 2, 14},
                        {2, -1, 15}, {3, 3, 13}, {4, 2, -1}, {100, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(cFSMOrderPlayer::getVoiceNo(c.n, c.partner), c.voice) << c.n << " " << c.partner;
}

TEST_F(KindOrders, MutekiForcesHitsOffThenOnAndWeaponTransKeepsTheWeaponBit) {
  uPlayer* player = makePlayer(0);
  ASSERT_NE(player, nullptr);
  cFSMOrderPlayer set(player);
  cFSMOrderPlayer::FuncParamMuteki muteki;
  muteki.mbMuteki = true;
  runOn(set, &cFSMOrderPlayer::muteki, &muteki);
  // Two bits hold three states: 0x10 forces hits off, 0x20 forces them on, and neither bit is
  // neutral. The mask checks both, so a leftover bit from the other state would fail.
  EXPECT_EQ(player->mPlFlag & 0x30u, 0x10u);
  muteki.mbMuteki = false;
  runOn(set, &cFSMOrderPlayer::muteki, &muteki);
  EXPECT_EQ(player->mPlFlag & 0x30u, 0x20u) << "hits forced on, not the neutral state";
  cFSMOrderPlayer::FuncParamWeaponTrans trans;
  // The bit is the inverse of the record: mbTrans false sets 0x80 and mbTrans true clears it.
  trans.mbTrans = false;
  runOn(set, &cFSMOrderPlayer::weaponTrans, &trans);
  EXPECT_NE(player->mPlFlag & 0x80u, 0u);
  trans.mbTrans = true;
  runOn(set, &cFSMOrderPlayer::weaponTrans, &trans);
  EXPECT_EQ(player->mPlFlag & 0x80u, 0u);
  // Read-only values; without a partner "AreaHitPl" never writes its flag.
  ZePropertyList list;
  set.registerProperties(&list);
  player->mRideState = 0x4000;
  EXPECT_TRUE(list.findByName("VehicleRide")->getU8() != 0);
  EXPECT_TRUE(list.findByName("PlMale")->getU8() != 0);
  EXPECT_FALSE(list.findByName("mbPartnerReady")->getU8() != 0);
  cFSMOrderPlayer::FuncParamAreaHitPl zone;
  zone.mFlagNo = 3;
  // Set beforehand so that a skipped write can be told from a written false: if the check reported
  // a miss, flag 3 would drop.
  set.setFreeFlag(true, 3);
  runOn(set, &cFSMOrderPlayer::areaHitPl, &zone);
  EXPECT_TRUE(set.getFreeFlag(3));
}

// ---- Objects and items

TEST_F(KindOrders, DoorSetLocksOrOpensTheLinkedDoorAndPicksTheBoltModeByStage) {
  tKindDoor door;
  cFSMOrderDoor set(&door);
  cFSMOrderDoor::FuncParamDoorSet lock;
  lock.mLockSide = 2;
  runOn(set, &cFSMOrderDoor::doorSet, &lock);
  EXPECT_EQ(door.mLock, 2);
  // The record was not given an offset, so this is its default, passed on with the side.
  EXPECT_EQ(door.mLockOfs, ZeVector3(135, 75, 10));
  // The field is unsigned, so -1 is written as 0xFFFFFFFF. mLock is zeroed next, otherwise the 2
  // from the first order would hide whether this one locks.
  lock.mLockSide = 0xFFFFFFFFu;
  door.mLock = 0;
  runOn(set, &cFSMOrderDoor::doorSet, &lock);
  EXPECT_EQ(door.mLinkedOpenCount, 1u);
  EXPECT_EQ(door.mLock, 0) << "-1 opens the linked door instead";
  cFSMOrderDoor::FuncParamDoorSet sleep;
  sleep.mState = 1;
  runOn(set, &cFSMOrderDoor::doorSet, &sleep);
  EXPECT_EQ(door.mbSleep, 1);
  struct Case {
    s32 stage, mode;
  };
  // The stages sit on and just beside the edges: 199 gives mode 0 where 200 gives 1, and 303 gives
  // 1 where 304 gives 0. Stage 207 alone gives 2 in this list.
  const Case stages[] = {{199, 0}, {200, 1}, {202, 1}, {205, 0}, {207, 2}, {300, 1}, {303, 1}, {304, 0}, {313, 1}};
  for (const Case& c : stages) EXPECT_EQ(cFSMOrderDoor::getBoltMode(c.stage), c.mode) << c.stage;
  // The bolt order reads the stage from the live game info, so this must be set before the order
  // runs; 207 leads to mode 2.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 207;
  cFSMOrderDoor::FuncParamDoorSet bolt;
  bolt.mState = 4;
  bolt.mSide = 1;
  runOn(set, &cFSMOrderDoor::doorSet, &bolt);
  EXPECT_EQ(door.mGimmickId, cFSMOrderDoor::kGimmickBolt);
  EXPECT_EQ(door.mGimmickMode, 2);
  bolt.mState = 3;
  runOn(set, &cFSMOrderDoor::doorSet, &bolt);
  EXPECT_EQ(door.mGimmickId, cFSMOrderDoor::kGimmickValve);
  EXPECT_EQ(door.mGimmickMode, 2);
}

// The object's read-only values on the set's page follow it each time they
// are read; a set without its object shows 0 and false.
TEST_F(KindOrders, TheObjectsVolumeAndFlagFollowIt) {
  tKindDoor door;
  cFSMOrderDoor set(&door);
  ZePropertyList list;
  set.registerProperties(&list);
  ZeProperty* volume = list.findByName("OmVol");
  ZeProperty* flag = list.findByName("OmFlag");
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(volume->getF32(), 0.0f);
  EXPECT_EQ(flag->getU8(), 0);
  door.mVol = 0.75f;
  door.mbFlag = true;
  EXPECT_EQ(volume->getF32(), 0.75f);
  EXPECT_EQ(flag->getU8(), 1);
  // Registration must still add both properties when the set has no owner, because the lookups
  // below are used without a null check.
  cFSMOrderDoor alone(nullptr);
  ZePropertyList aloneList;
  alone.registerProperties(&aloneList);
  EXPECT_EQ(aloneList.findByName("OmVol")->getF32(), 0.0f);
  EXPECT_EQ(aloneList.findByName("OmFlag")->getU8(), 0);
}

TEST_F(KindOrders, DoorCheckReportsByItsState) {
  tKindDoor door;
  cFSMOrderDoor set(&door);
  cFSMOrderDoor::FuncParamDoorCheck check;
  // The remaining flag fields keep their defaults: local flags, and true written when the check
  // holds. A failed check writes false, so each run below replaces the last result.
  check.mFlagNo = 1;
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_FALSE(set.getFreeFlag(1)) << "unheld, unlocked";
  door.mbHolder = true;
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_TRUE(set.getFreeFlag(1));
  door.mbHolder = false;
  door.setLock(1, ZeVector3(0, 0, 0));
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_TRUE(set.getFreeFlag(1)) << "a lock still to mount";
  // Drops the lock request that setLock left pending, so that the next check can only pass through
  // the locked attribute.
  door.mDoorUpdateRequest = 0;
  door.mDoorAttr |= uOmDoor::kFlagLocked;
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_TRUE(set.getFreeFlag(1)) << "locked";
  door.mDoorAttr &= ~uOmDoor::kFlagLocked;
  check.mState = 6;
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_TRUE(set.getFreeFlag(1)) << "closed";
  check.mState = 5;
  // Opening the door turns state 5, the open check, true and state 6, the closed check, false.
  // State 6 passed before this line, so both outcomes of it are covered.
  door.mOpenState = uOmDoor::kOpenOpen;
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_TRUE(set.getFreeFlag(1));
  check.mState = 6;
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_FALSE(set.getFreeFlag(1));
  check.mState = 1;  // no such check: always the opposite
  runOn(set, &cFSMOrderDoor::doorCheck, &check);
  EXPECT_FALSE(set.getFreeFlag(1));
}

// Enter only arms the order, and -1 shows that nothing was requested yet. Each update before the
// body is active asks for action 5, and the first update after that sends the real request and
// disarms the order.
TEST_F(KindOrders, DeadSetWaitsForAnActiveBodyThenActsOncePerEntry) {
  uOmDead body;
  cFSMOrderDead set(&body);
  cFSMOrderDead::FuncParamDeadSet dead;
  dead.mActType = 2;
  dead.mFixFlag = 0x44;
  runOn(set, &cFSMOrderDead::deadSetEnter, &dead);
  EXPECT_EQ(body.mSetAction, -1);
  for (int n = 0; n < 3; ++n) {
    runOn(set, &cFSMOrderDead::deadSetUpdate, &dead);
    EXPECT_EQ(body.mSetAction, 5) << "not active yet";
  }
  body.setState(cUnit::kStateActive);
  runOn(set, &cFSMOrderDead::deadSetUpdate, &dead);
  EXPECT_EQ(body.mSetAction, 3);
  EXPECT_EQ(body.mFixFlag, 0x44u);
  // Overwritten by hand so that a second request from the next update would show.
  body.mSetAction = 0;
  runOn(set, &cFSMOrderDead::deadSetUpdate, &dead);
  EXPECT_EQ(body.mSetAction, 0) << "one request per entry";
  struct Case {
    u8 actType;
    s32 state;
  };
  // The action is the act type plus one, held at 4: 0 gives 1, 1 gives 2, 3 gives 4, and 9 also
  // gives 4. Enter has to run again for each case, since an entry allows one request.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{9, 4}}) {
    dead.mActType = c.actType;
    runOn(set, &cFSMOrderDead::deadSetEnter, &dead);
    runOn(set, &cFSMOrderDead::deadSetUpdate, &dead);
    EXPECT_EQ(body.mSetAction, c.state) << int(c.actType);
  }
}

TEST_F(KindOrders, ElevatorSetCopiesTheRideAndStartsOnlyTheListedVariants) {
  tKindElevator3 three;
  tKindElevator131 other;
  cFSMOrderElevator::FuncParamElevatorSet ride;
  ride.mStageNo = 205;
  ride.mPosNo = 2;
  ride.mbSetSceNo = true;
  ride.mSceNo = 1300;
  ride.mScrDoorNo = 4;
  for (tKindElevator* elevator : {static_cast<tKindElevator*>(&three), static_cast<tKindElevator*>(&other)}) {
    cFSMOrderElevator set(elevator);
    // Starts as stopped so that the clearing by the ride order is visible.
    elevator->mbStopped = 1;
    runOn(set, &cFSMOrderElevator::elevatorSet, &ride);
    EXPECT_EQ(elevator->mAreaJump.mStageNo, 205u);
    EXPECT_EQ(elevator->mAreaJump.mSceNo, 1300);
    EXPECT_EQ(elevator->mAreaJump.mbSetSceNo, 1);
    EXPECT_EQ(elevator->mScrDoorNo, 4);
    EXPECT_EQ(elevator->mbStopped, 0);
    EXPECT_EQ(elevator->mbOpenEffect, elevator == &three ? 1 : 0)
        << "move effect 1 on a variant that has one (variant 0x83 has none)";
    EXPECT_EQ(elevator->mRequested, elevator == &other ? std::vector<s32>{0} : std::vector<s32>{})
        << "variant 3 requests nothing";
    cFSMOrderElevator::FuncParamElevatorCamera camera;
    // The default camera type is 255, which leaves the elevator's ride camera as it was.
    runOn(set, &cFSMOrderElevator::elevatorCamera, &camera);
    EXPECT_EQ(elevator->mRideCamera.mType, 0) << "the defaults change nothing";
    camera.mCamType = 1;
    camera.mCamFov = 60.0f;
    // A nonzero progress shows that a real camera order starts the camera move from 0 again.
    elevator->mCameraProgress[0] = 3;
    runOn(set, &cFSMOrderElevator::elevatorCamera, &camera);
    EXPECT_EQ(elevator->mRideCamera.mType, 1);
    EXPECT_EQ(elevator->mRideCamera.mFov, 60.0f);
    EXPECT_EQ(elevator->mCameraProgress[0], 0);
  }
  cFSMOrderElevator set(&three);
  // Act type 1 stops the ride and act type 2 starts it after a delay. The log of this elevator
  // then holds just the 6, so neither the first ride nor the stop requested anything.
  ride.mActType = 1;
  runOn(set, &cFSMOrderElevator::elevatorSet, &ride);
  EXPECT_EQ(three.mbStopped, 1);
  EXPECT_EQ(three.mbOpenEffect, 0) << "move effect 0";
  ride.mActType = 2;
  ride.mDelayTime = 1.5f;
  runOn(set, &cFSMOrderElevator::elevatorSet, &ride);
  EXPECT_EQ(three.mDelay, 1.5f);
  EXPECT_EQ(three.mRequested, std::vector<s32>{6}) << "a delayed ride starts on every variant";
  EXPECT_EQ(three.mbStopped, 0);
}

TEST_F(KindOrders, ItemCheckReportsOnlyWhileThePickUpZoneIsActive) {
  uItem item;
  cFSMOrderItem set(&item);
  cFSMOrderItem::FuncParamItemCheck check;
  check.mFlagNo = 2;
  runOn(set, &cFSMOrderItem::itemCheck, &check);
  EXPECT_FALSE(set.getFreeFlag(2)) << "no pick-up zone";
  cAreaHit* zone = sAreaHit::get()->create(0, &item);
  ASSERT_NE(zone, nullptr);
  // The check finds the zone through this pointer; creating a zone for the item is not enough by
  // itself.
  item.mDropItem.mpAreaHit = zone;
  runOn(set, &cFSMOrderItem::itemCheck, &check);
  EXPECT_TRUE(set.getFreeFlag(2));
  zone->mbEnable = false;
  runOn(set, &cFSMOrderItem::itemCheck, &check);
  EXPECT_FALSE(set.getFreeFlag(2));
  // The zone is enabled again in the next line, so the false result comes from state 1 and not
  // from an inactive zone.
  check.mState = 1;
  zone->mbEnable = true;
  runOn(set, &cFSMOrderItem::itemCheck, &check);
  EXPECT_FALSE(set.getFreeFlag(2));
  // The gate closes through its action 4; a set of another kind's owner does nothing.
  uOmCoopGate gate;
  cFSMOrderCoopGate gateSet(&gate);
  cFSMOrderCoopGate::FuncParamCoopGateSetActionClosed close;
  runOn(gateSet, &cFSMOrderCoopGate::coopGateSetActionClosed, &close);
  // The set's owner is an item, so the order has to find out that it is no gate before it acts.
  cFSMOrderCoopGate wrong(&item);
  runOn(wrong, &cFSMOrderCoopGate::coopGateSetActionClosed, &close);
  EXPECT_FALSE(item.mbActionChanged);
}

TEST_F(KindOrders, EachUnitKindMakesTheOrderSetOfItsKind) {
  struct Case {
    std::unique_ptr<uPawn> unit;
    const ZeDTI* set;
  };
  // Kinds without a set of their own get the nearest general one: uEm45 the enemy set and uOmDive
  // the object set.
  Case cases[] = {
      {std::make_unique<uEm10>(), &cFSMOrderEm10::DTI},         {std::make_unique<uEm30>(), &cFSMOrderEm30::DTI},
      {std::make_unique<uEm34>(), &cFSMOrderEm34::DTI},         {std::make_unique<uEm42>(), &cFSMOrderEm42::DTI},
      {std::make_unique<uEm45>(), &cFSMOrderEnemy::DTI},        {std::make_unique<tKindDoor>(), &cFSMOrderDoor::DTI},
      {std::make_unique<uOmDead>(), &cFSMOrderDead::DTI},       {std::make_unique<tKindElevator3>(), &cFSMOrderElevator::DTI},
      {std::make_unique<uOmCoopGate>(), &cFSMOrderCoopGate::DTI}, {std::make_unique<uOmDive>(), &cFSMOrderOM::DTI},
      {std::make_unique<uItem>(), &cFSMOrderItem::DTI},
  };
  for (Case& c : cases) {
    // The caller owns the returned set. Declared inside the loop, it is destroyed before the unit
    // it points to, which lives in the array until the test ends.
    std::unique_ptr<cFSMOrder> set(c.unit->createFsmOrder());
    ASSERT_NE(set, nullptr) << c.unit->getDTI()->getName();
    // Compares the address of the class information, so a set of a derived or parent class would
    // not pass.
    EXPECT_EQ(set->getDTI(), c.set) << c.unit->getDTI()->getName();
    EXPECT_EQ(set->getOwnerUnit(), c.unit.get());
  }
}

}  // namespace pawnordertest
