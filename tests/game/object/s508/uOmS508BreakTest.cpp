// The stage 508 piece base and the breakable: shots to the break and the
// end pose, a piece placed again after its destruction, the zones, the
// host's reservation offline and online, the players' event base, and the
// stage unit the breakable sets moving.
#include <array>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "tests/game/object/s508/S508TestSupport.h"

// The breakable without its files.
class tS508Break : public uOm095c_Break {
  // Zero resources mean this piece brings no motions of its own, so a case or the world's helper
  // has to hand it a motion list.
  ZE_DTI_DECLARE(tS508Break)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tS508Break, uOm095c_Break, 0, 0x7F095A02u)

// A piece of the base's own table, for the event base.
class tS508Event : public uOmS508_Break::cActPlBase {
  ZE_DTI_DECLARE(tS508Event)
public:
  void onMove(uPlayer&, uOmS508_Break&) override { ++mMoves; }
  s32 mMoves = 0;
};
ZE_DTI_DEFINE(tS508Event, uOmS508_Break::cActPlBase, 0, 0)

namespace {

using Piece = uOmS508_Break;

class S508Break : public s508test::World {
protected:
  // Makes a new breakable at x = 500 on each call, so a case calls it once and keeps the
  // reference.
  tS508Break& breakable() { return piece<tS508Break>(ZeVector3(500, 0, 0)); }
};

TEST_F(S508Break, ShotsTakeItsLifeThenItBreaksOnceAndHoldsItsEnd) {
  openCoop(kHost);
  tS508Break& b = breakable();
  frame();
  EXPECT_EQ(b.mActionNo, Piece::kActWait);
  EXPECT_EQ(b.mLife, 1000);
  EXPECT_EQ(b.mHitSetGroup[0], 15u);
  EXPECT_EQ(b.mHitSetGroup[1], 0xFFFF0DFFu);
  EXPECT_EQ(b.mMotion[0].mMotionNo, 0);
  // 600 of the 1000 life leaves 400, which is above 0, so the piece stays in its wait action.
  shoot(b, 600);
  frame();
  EXPECT_EQ(b.mLife, 400);
  EXPECT_EQ(b.mActionNo, Piece::kActWait);
  // The log is emptied before the killing shot, so the count below holds just what that shot's
  // frame sends.
  nettest::sentLog().forget();
  // 900 against the remaining 400 would give -500; the life has to stop at 0.
  shoot(b, 900);
  frame();
  EXPECT_EQ(b.mLife, 0) << "no life below 0";
  u32 destroyed = 0;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i)
    destroyed += nettest::sentLog().get(i)->mType == cNetRecordObjModel::kTypeDestroyed;
  EXPECT_EQ(destroyed, 1u) << "message 9 once";
  // The break action is checked one frame after the life ran out, not in the frame of the shot
  // itself.
  frame();
  EXPECT_EQ(b.mActionNo, Piece::kActBreak);
  EXPECT_EQ(b.mbStart, 1);
  EXPECT_EQ(b.mbHitDisable, 1);
  EXPECT_EQ(b.mMotion[0].mMotionNo, 1);
  EXPECT_EQ(listed(508, 2), 1u) << "the breakable is variant 2: rubble 2";
  EXPECT_EQ(b.mbDone, 0);
  shoot(b, 100);
  frame();
  EXPECT_FALSE(b.mHit.mDamageEnable) << "a broken piece takes no more hits";
  // mbDone follows the end of the break motion, not its start: it was still 0 above while motion 1
  // was playing.
  endMotion(b);
  frame();
  EXPECT_EQ(b.mbDone, 1);
  b.requestEnd(uPawn::kNetFlagLocal);
  frame();
  EXPECT_EQ(b.mActionNo, Piece::kActEnd);
  EXPECT_EQ(b.mMotion[0].mMotionNo, 1);
  EXPECT_FLOAT_EQ(b.mMotion[0].mSpeed, 0.0f) << "frozen";
  EXPECT_FLOAT_EQ(b.mMotion[0].mFrame, 39.0f) << "on its last frame";
}

TEST_F(S508Break, APiecePlacedAgainAfterItsDestructionNeverWaits) {
  sObjModel* objects = sObjModel::get();
  // Built by hand instead of through breakable(), because mbUsed has to be set before init() runs.
  // The case then has to do the rest itself: motion list, active state and the entry in mUnits.
  auto* b = static_cast<tS508Break*>(objects->create(&tS508Break::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(b, nullptr);
  objects->update();
  b->mbUsed = 1;
  b->setMotionList(motions(2), 0);
  b->init();
  b->setState(cUnit::kStateActive);
  mUnits.push_back(b);
  frame();
  EXPECT_EQ(b->mActionNo, Piece::kActEnd);
  EXPECT_EQ(b->mbDone, 1);
  EXPECT_EQ(b->mbStart, 1);
  EXPECT_FLOAT_EQ(b->mMotion[0].mFrame, 39.0f);
  EXPECT_EQ(listed(508, 2), 0u) << "no rubble for a piece that broke before";
}

TEST_F(S508Break, OneDisabledZonePerShapeWithTheAngleFlagsWord) {
  tS508Break& b = breakable();
  auto* shapes = new rAreaHitShape;
  // The order matters: zone 0 comes from the shape with AngleFlag 1 and zone 1 from the one with
  // 0. Their flag words differ in just 0x200000, the bit that the angle flag adds to 0x10.
  for (u8 angle : {u8(1), u8(0)}) {
    auto* box = new AHShapeBoxRotate;
    box->AngleFlag = angle;
    shapes->addShape(box);
  }
  b.mAreaHitShapeResource.set(shapes);
  // The case gives up its own hold on the list here; createZones() still reads it through the
  // piece's resource.
  shapes->release();
  b.createZones();
  ASSERT_EQ(b.getZoneNum(), 2u);
  ASSERT_NE(b.getZone(0), nullptr);
  ASSERT_NE(b.getZone(1), nullptr);
  EXPECT_EQ(b.getZone(0)->mFlags, 0x200010u);
  EXPECT_EQ(b.getZone(1)->mFlags, 0x10u);
  EXPECT_FALSE(b.getZone(0)->mbEnable);
  EXPECT_FALSE(b.getZone(1)->mbEnable);
  EXPECT_EQ(b.getZone(2), nullptr);
  // The result is a bit per player: 2 is 1 << 1, so it names player 1 and not player 0.
  b.getZone(0)->mResult = 2;
  EXPECT_FALSE(b.isPlayerInZone0(1)) << "a disabled zone holds nobody";
  b.enableZones(true);
  // Written again after enabling, so the check doesn't depend on what enabling does to an earlier
  // result.
  b.getZone(0)->mResult = 2;
  EXPECT_TRUE(b.isPlayerInZone0(1));
  EXPECT_FALSE(b.isPlayerInZone0(0));
  b.removeZones();
  EXPECT_EQ(b.getZoneNum(), 0u);
}

// Two players ask in one step: the first reserves the piece and runs its
// action with him as partner, the second goes back to normal control.
TEST_F(S508Break, TheHostReservesThePieceForOnePlayer) {
  tS508Break& b = breakable();
  uPlayer* a = player(0);
  uPlayer* c = player(1);
  frame();
  b.requestPlayerUse(0, Piece::kActBreak);
  b.requestPlayerUse(1, Piece::kActBreak);
  EXPECT_EQ(b.getSharedBits(), 0x1);
  EXPECT_EQ(a->mActionNo, uPawn::kEventAction) << "the first waits in the pre-action event";
  EXPECT_EQ(c->mActionNo, 0);
  frame();
  EXPECT_EQ(b.mActionNo, Piece::kActBreak);
  EXPECT_EQ(b.getRunningAction()->getPartnerPlayer(), a);
  // No player was made for slot 5. Offline such a request changes nothing and isn't counted as
  // dropped either.
  b.requestPlayerUse(5, Piece::kActBreak);
  EXPECT_EQ(b.getDroppedRequests(), 0u) << "no player: nothing asked";
}

TEST_F(S508Break, OnlineTheAnswerGoesToEveryMemberAndBadRequestsAreDropped) {
  openCoop(kHost);
  tS508Break& b = breakable();
  player(0);
  player(1);
  frame();
  nettest::sentLog().forget();
  b.onRequest(0, Piece::kActBreak, 0);
  b.onRequest(1, Piece::kActBreak, 0);
  std::vector<std::array<u8, 3>> events;
  for (u32 i = 0; i < nettest::sentLog().num(); ++i) {
    const nettest::SentRecord* r = nettest::sentLog().get(i);
    // Byte 6 is read below, so a shorter record must not get through.
    if (cNetRecordObjModel::isObjectRecord(r->mChannel, r->mType) && r->mType == cNetRecordObjModel::kTypeEvent &&
        r->mSize >= 7)
      events.push_back({r->mBytes[4], r->mBytes[5], r->mBytes[6]});
  }
  ASSERT_EQ(events.size(), 2u);
  // The three bytes are player, action and answer: player 0 gets action 1 granted (1), and player
  // 1 is refused (0) because the piece is already reserved.
  EXPECT_EQ(events[0], (std::array<u8, 3>{0, 1, 1}));
  EXPECT_EQ(events[1], (std::array<u8, 3>{1, 1, 0}));
  EXPECT_EQ(b.mActionNo, Piece::kActWait) << "the host acts on the event like every member";
  struct Case {
    s32 player, action;
  };
  // Players -1 and 4 lie outside slots 0-3, and slot 2 has no player here. The last three rows
  // name a present player but an action that the piece doesn't accept.
  const Case cases[] = {{-1, 1}, {4, 1}, {2, 1}, {0, 3}, {0, -1}, {0, 0x7fffffff}};
  u32 dropped = 0;
  for (const Case& c : cases) {
    // Both request calls must refuse the row and count it, so the counter grows by 2 a row and
    // ends at 12.
    b.onRequest(c.player, c.action, 0);
    b.onRequest2(c.player, c.action, 1);
    dropped += 2;
    EXPECT_EQ(b.getDroppedRequests(), dropped) << c.player << " " << c.action;
  }
  // An event with answer 0 leaves the piece waiting; the one with answer 1 below starts the break.
  b.onNetEvent(1, Piece::kActBreak, 0);
  EXPECT_EQ(b.mActionNo, Piece::kActWait);
  b.onNetEvent(0, Piece::kActBreak, 1);
  frame();
  EXPECT_EQ(b.mActionNo, Piece::kActBreak);
}

TEST_F(S508Break, TheEventBaseHoldsThePlayerAndAbortsWithoutThePiece) {
  tS508Break& b = breakable();
  uPlayer* p = player(0);
  frame();
  ASSERT_TRUE(p->startEventAction(&tS508Event::DTI, &b, 0, 0));
  frame();
  EXPECT_EQ(p->mActionNo, uPawn::kEventAction);
  EXPECT_EQ(p->mpMotionList[15], b.mpMotionList[1]) << "the piece's player motions as list 15";
  EXPECT_TRUE(p->mScrAdj.mbSleep);
  auto* event = runningAs<tS508Event>(*p);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->eventMove(), cEventAct::kStateRunning);
  // The event looks at its piece on each move, so a removed piece ends it at the next eventMove().
  b.setState(cUnit::kStateRemoved);
  EXPECT_EQ(event->eventMove(), cEventAct::kStateAborted);
}

TEST_F(S508Break, TheBreakSetsTheStageUnitMovingAndTheEndHoldsIt) {
  tS508Break& b = breakable();
  // A second breakable plays the stage unit; set group 40 and number 6 identify it.
  tS508Break& gate = piece<tS508Break>(ZeVector3(900, 0, 0));
  gate.mSetGroup = 40;
  gate.mSetNo = 6;
  frame();
  // Motion 0xF29 is motion 0x29 of list 15, so the list needs more than 41 motions; 0x30 gives 48.
  // Each is 20 frames long, which puts the last frame at 19.
  gate.setMotionList(motions(0x30, 20), 15);
  b.setLife(0);
  b.requestAction(Piece::kActBreak, uPawn::kNetFlagLocal);
  frame();
  EXPECT_EQ(gate.mMotion[0].mMotionNo, 0xF29);
  EXPECT_FLOAT_EQ(gate.mMotion[0].mSpeed, 1.0f);
  EXPECT_EQ(listed(508, 5), 1u);
  b.requestEnd(uPawn::kNetFlagLocal);
  frame();
  EXPECT_EQ(gate.mMotion[0].mMotionNo, 0xF29);
  // The end keeps the same motion but stops it on its last frame, so the unit stays in its moved
  // pose.
  EXPECT_FLOAT_EQ(gate.mMotion[0].mSpeed, 0.0f);
  EXPECT_FLOAT_EQ(gate.mMotion[0].mFrame, 19.0f);
}

}  // namespace
