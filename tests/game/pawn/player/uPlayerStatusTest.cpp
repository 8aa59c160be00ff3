// The player's status operations: the timed status bit, interaction and
// helplessness, the damage-node sets, reach, the partner links with their
// keep margin, the idle posture rules, the pad lock and the co-op item wait.
#include <gtest/gtest.h>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uEfCam.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/tCameraViews.h"

namespace playerstatustest {

// Gives each test four players of one team at the origin with a life of 100 out of 100. The tests
// count on their roles: player 0 is local, player 1 is the computer partner and player 2 is
// remote.
struct PlayerStatus : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(world.createFour(players));
    for (playerrig::tPlayer* p : players) {
      p->mLifeMax = 100;
      p->mLife = 100;
      // With the players at the origin, a position set later on one axis is also the distance from
      // player 0.
      p->mPos = ZeVector3(0, 0, 0);
    }
  }
  uPlayer& p0() { return *players[0]; }
  playerrig::PlayerWorld world;
  // Plain pointers that createFour fills in; the fixture does not delete them.
  playerrig::tPlayer* players[4] = {};
};

TEST_F(PlayerStatus, TimedStatusBitSetsTheTimerWithItsDefault) {
  // A value that is neither the default nor a time passed below, so an untouched timer can be
  // recognised.
  p0().mStatusTimerDuration = 7.0f;
  p0().setStatusFlags(0x4, 0.0f);
  EXPECT_EQ(p0().mStatus, 0x4u);
  EXPECT_FLOAT_EQ(p0().mStatusTimerDuration, 7.0f) << "no timer without 0x100";
  p0().setStatusFlags(0x100, 0.0f);
  // A time of 0 asks for the default of 2.9; another time, such as the 1.25 below, is taken as it
  // is.
  EXPECT_FLOAT_EQ(p0().mStatusTimerDuration, 2.9f);
  p0().setStatusFlags(0x100, 1.25f);
  EXPECT_FLOAT_EQ(p0().mStatusTimerDuration, 1.25f);
  // Flags are added to the status and do not replace it: 0x4 | 0x100 gives 0x104.
  EXPECT_EQ(p0().mStatus, 0x104u);
}

TEST_F(PlayerStatus, InteractionAndHelplessnessByStatusAndLife) {
  struct Case {
    u32 status;
    bool kind0, kind1;
  };
  // 0x1 and 0x100 stop kind 0 but not kind 1, 0x2 stops both, and 0x8 stops neither. Kind 2 is
  // allowed under each of these statuses.
  const Case cases[] = {{0, true, true}, {0x1, false, true}, {0x2, false, false}, {0x100, false, true}, {0x8, true, true}};
  for (const Case& c : cases) {
    p0().mStatus = c.status;
    EXPECT_EQ(p0().canInteract(0), c.kind0) << c.status;
    EXPECT_EQ(p0().canInteract(1), c.kind1) << c.status;
    EXPECT_TRUE(p0().canInteract(2)) << c.status;
  }
  p0().mStatus = 0;
  // At life 1 the down timer decides: helpless once it has run out, not while it still runs.
  // Status 0x200000 overrides that even with the timer at 0.
  p0().mLife = 1;
  p0().mDownTimer = 3.0f;
  EXPECT_FALSE(p0().isHelpless());
  p0().mDownTimer = 0.0f;
  EXPECT_TRUE(p0().isHelpless());
  p0().mStatus = 0x200000;
  EXPECT_FALSE(p0().isHelpless());
  p0().mStatus = 0;
  p0().mLife = 0;
  EXPECT_TRUE(p0().isHelpless());
}

TEST_F(PlayerStatus, DamageNodeSetsWithTheForcingBits) {
  // The test set's one damage node is node 0, in both sets.
  const cHit& hit = p0().mHit;
  // The bits in mPlFlag beat the flag argument. 0x10 turns a requested 1 into off, 0x20 turns a
  // requested 0 into on, and with both set, 0x30, the node is on.
  struct Case {
    const char* name;
    u32 plFlag;
    s32 set, flag;
    bool on;
  };
  const Case cases[] = {
      {"all on", 0, 0, 1, true},          {"core off", 0, 1, 0, false},  {"core on", 0, 1, 1, true},
      {"0x10 forces off", 0x10, 0, 1, false}, {"0x20 forces on", 0x20, 1, 0, true}, {"0x20 wins", 0x30, 0, 0, true},
  };
  for (const Case& c : cases) {
    p0().mPlFlag = c.plFlag;
    p0().setDamageNodeSet(c.set, c.flag);
    EXPECT_EQ(hit.isDamageNodeEnabled(0), c.on) << c.name;
  }
  // A set number outside 0-1 changes nothing.
  p0().mPlFlag = 0;
  p0().setDamageNodeSet(2, 0);
  EXPECT_TRUE(hit.isDamageNodeEnabled(0));
}

TEST_F(PlayerStatus, ReachIsACylinderOf300By180) {
  struct Case {
    ZeVector3 pos;
    bool reach;
  };
  // Both limits are inclusive, and height is tested apart from the flat distance. (0, 180, 299) is
  // about 349 away in a straight line and still in reach, so this is no sphere. (212, 0, 212) has
  // a flat distance of about 299.8, so this is no box either.
  const Case cases[] = {{{300, 0, 0}, true},  {{301, 0, 0}, false}, {{0, 180, 299}, true},
                        {{0, 181, 0}, false}, {{0, -180, 0}, true}, {{212, 0, 212}, true}};
  for (const Case& c : cases) {
    players[1]->mPos = c.pos;
    EXPECT_EQ(p0().canReach(players[1], 0), c.reach) << c.pos.x << " " << c.pos.y << " " << c.pos.z;
  }
  players[1]->mPos = ZeVector3(5000, 0, 0);
  // State 0x10 lifts the distance test, so a target 5000 away is in reach. A null target is still
  // refused.
  p0().mState = 0x10;
  EXPECT_TRUE(p0().canReach(players[1], 0));
  EXPECT_FALSE(p0().canReach(nullptr, 0));
}

TEST_F(PlayerStatus, PartnerLinksKeepThePreviousOneWithin30) {
  players[1]->mPos = ZeVector3(100, 0, 0);
  players[2]->mPos = ZeVector3(500, 0, 0);
  players[3]->mPos = ZeVector3(900, 0, 0);
  p0().refreshPartnerLinks();
  EXPECT_EQ(p0().getPartner(1), players[1]);
  EXPECT_EQ(p0().getPartner(0), players[1]);
  // Slot 2 comes nearer: 20 nearer than the old partner keeps it, 31 loses it.
  players[2]->mPos = ZeVector3(80, 0, 0);
  p0().refreshPartnerLinks();
  EXPECT_EQ(p0().getPartner(1), players[1]);
  // The margin works in favour of this previous link, so it has to be kept up to date by the
  // refresh for the next comparison.
  EXPECT_EQ(p0().getPreviousPartner(1), players[1]);
  players[2]->mPos = ZeVector3(69, 0, 0);
  p0().refreshPartnerLinks();
  EXPECT_EQ(p0().getPartner(1), players[2]);
  // Other teams are never linked.
  players[2]->mTeamNo = 1;
  p0().refreshPartnerLinks();
  EXPECT_EQ(p0().getPartner(1), players[1]);
}

TEST_F(PlayerStatus, AGroupedPlayerIsOnlyTheNearLinkAndOnlyWhenShown) {
  players[1]->mPos = ZeVector3(100, 0, 0);
  players[2]->mPos = ZeVector3(500, 0, 0);
  players[3]->mPos = ZeVector3(900, 0, 0);
  // Takes player 1 out of link 1, which goes to player 2 at 500, while link 0 still accepts it as
  // the nearest at 100.
  players[1]->mGroupFlag = uPlayer::kGroupApart;
  EXPECT_EQ(p0().findGroupedPlayer(), players[1]);
  p0().refreshPartnerLinks();
  EXPECT_EQ(p0().getPartner(1), players[2]);
  EXPECT_EQ(p0().getPartner(0), players[1]);
  players[1]->setDraw(false);
  // The current and the previous link are both emptied, so the answer below comes from a fresh
  // search and not from the keep margin.
  p0().setPartnerLink(0, nullptr);
  p0().setPreviousPartnerLink(0, nullptr);
  EXPECT_EQ(p0().findPartnerCandidate(0, nullptr), players[2]);
}

TEST_F(PlayerStatus, WaitPostureRulesLaterWin) {
  struct Case {
    const char* name;
    s16 life;
    s32 hurt;
    u8 danger;
    s32 posture;
  };
  // Each later rule overrides the ones before it. With 3 asked for, a hurt count gives 5, the
  // danger byte 6, life 1 gives 7 and death 10. The row with life 1 has the hurt count and the
  // danger byte set too and still ends at 7. A quarter includes the limit itself, 25 of 100.
  const Case cases[] = {
      {"as asked", 100, 0, 0, 3}, {"hurt", 100, 2, 0, 5},   {"danger byte", 100, 2, 1, 6},
      {"a quarter", 25, 0, 0, 6}, {"life 1", 1, 2, 1, 7},   {"dead", 0, 0, 0, 10},
  };
  for (const Case& c : cases) {
    p0().mLife = c.life;
    p0().mHurtCount = c.hurt;
    p0().mDangerByte = c.danger;
    // Raised again in each row because setWaitPosture lowers it.
    p0().mbPostureChange = 1;
    p0().setWaitPosture(3);
    EXPECT_EQ(p0().getWaitPosture(), c.posture) << c.name;
    EXPECT_EQ(p0().mbPostureChange, 0) << c.name;
  }
}

TEST_F(PlayerStatus, SmallOperations) {
  // A time of 0 means the default of 0.5 seconds here and not an unlocked pad.
  p0().setPadLockTime(0.0f);
  EXPECT_FLOAT_EQ(p0().mPadLockTime, 0.5f);
  EXPECT_TRUE(p0().isPadLocked());
  p0().setPadLockTime(2.0f);
  EXPECT_FLOAT_EQ(p0().mPadLockTime, 2.0f);
  // Key 1 bars these five actions. The ban belongs to the key: action 15 is allowed for key 0
  // below.
  for (s32 action : {15, 16, 17, 95, 96}) EXPECT_FALSE(uPlayer::isActionAllowedForKey(1, action)) << action;
  EXPECT_TRUE(uPlayer::isActionAllowedForKey(1, 18));
  EXPECT_TRUE(uPlayer::isActionAllowedForKey(0, 15));
  p0().mRememberedSlot = 9;
  EXPECT_EQ(p0().getKnifeReturnSlot(), 11);
  p0().mRememberedSlot = 4;
  EXPECT_EQ(p0().getKnifeReturnSlot(), 4);
  EXPECT_TRUE(p0().canOpenWeaponRing());
  // Either bit closes the ring without the other, 0x1 in mStatus2 or 0x20 in mState. Each is taken
  // back before the next check so that they don't mix.
  p0().mStatus2 = 0x1;
  EXPECT_FALSE(p0().canOpenWeaponRing());
  p0().mStatus2 = 0;
  p0().mState = 0x20;
  EXPECT_FALSE(p0().canOpenWeaponRing());
  p0().mState = 0;
  // The lock bit and the sleep of mScrAdj go up and down together.
  p0().setObjectLock(true);
  EXPECT_TRUE(p0().mState & 0x4000);
  EXPECT_TRUE(p0().mScrAdj.mbSleep);
  p0().setObjectLock(false);
  EXPECT_FALSE(p0().mState & 0x4000);
  EXPECT_FALSE(p0().mScrAdj.mbSleep);
  p0().cancelHit();
  EXPECT_TRUE(p0().mState & 0x80000);
  // The shake is checked only when the player has a camera control; without one this part is
  // skipped.
  if (uCameraCtrl* camera = p0().getCameraCtrl()) {
    p0().setCameraShake(2.5f, 0.75f, 3);
    EXPECT_FLOAT_EQ(camera->mShakeStrength, 2.5f);
    EXPECT_FLOAT_EQ(camera->mShakeTime, 0.75f);
    EXPECT_EQ(camera->mShakeFlags, 3);
  }
  sNoxPad::get()->mInputKind = sNoxPad::kInputKeyboardMouse;
  // Two questions that differ for remote players: isKeyboardMouseInputNotAi leaves out just the
  // computer partner, while isKeyboardMouseInput also refuses the remote player 2.
  EXPECT_TRUE(players[0]->isKeyboardMouseInputNotAi());
  EXPECT_FALSE(players[1]->isKeyboardMouseInputNotAi()) << "the computer partner";
  EXPECT_TRUE(players[2]->isKeyboardMouseInputNotAi()) << "a remote player counts";
  EXPECT_FALSE(players[2]->isKeyboardMouseInput());
  sNoxPad::get()->mInputKind = sNoxPad::kInputPad;
  EXPECT_FALSE(players[0]->isKeyboardMouseInputNotAi());
}

TEST_F(PlayerStatus, NetItemWaitCountsDownThenAnswersOnce) {
  // Fixes the frame time, so the wait of 0.5 takes two polls: 0.25 is left after the first, which
  // answers false, and 0 after the second. Both numbers are exact in binary, so the timer reaches
  // 0 without a rounding rest.
  sFps::get()->mDeltaSec = 0.25f;
  p0().mbNetWait = 1;
  p0().mNetWaitTimer = 0.5f;
  p0().mItemGetResult = 1;
  EXPECT_FALSE(p0().pollNetItemConfirm());
  EXPECT_TRUE(p0().pollNetItemConfirm());
  EXPECT_EQ(p0().mbNetWait, 0);
  EXPECT_EQ(p0().mItemGetResult, 0);
  // The end of the wait turns the pending get of 1 into 0 and leaves 1 as the result, which the
  // polls below then read.
  EXPECT_EQ(p0().mNetWaitResult, 1);
  // Without a wait the get byte reads the result: 1 only for result 0.
  EXPECT_TRUE(p0().pollNetItemConfirm());
  EXPECT_EQ(p0().mItemGetResult, 0);
  p0().mNetWaitResult = 0;
  EXPECT_TRUE(p0().pollNetItemConfirm());
  EXPECT_EQ(p0().mItemGetResult, 1);
}

TEST_F(PlayerStatus, AttentionReachesTheEnemiesAroundForBothPartnersClamped) {
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  // Uses EXPECT and an early return because the ASSERT macros need a function that returns void. A
  // failed creation comes back as null, and the caller's ASSERT_TRUE stops the test there.
  auto make = [&](const ZeVector3& pos) {
    auto* e = static_cast<uEnemy*>(enemies->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    if (!e) return e;
    e->mLifeMax = e->mLife = 100;
    e->setState(cUnit::kStateActive);
    e->mPos = pos;
    return e;
  };
  uEnemy* nearBy = make(ZeVector3(500, 0, 0));
  uEnemy* farOff = make(ZeVector3(1500, 0, 0));
  ASSERT_TRUE(nearBy && farOff);
  enemies->update();  // the new units join the live list
  // Chosen to hit both limits: 95 + 20 is held at 100, and 3 - 5 is held at 0.
  nearBy->mHate[0] = 95;
  nearBy->mHate[1] = 3;
  p0().mpPartner[1].clear();
  p0().addEnemyAttention(20.0f, -5.0f);
  EXPECT_EQ(nearBy->mHate[0], 95) << "no partner: nothing";
  p0().mpPartner[1] = players[1];
  p0().addEnemyAttention(20.9f, -5.0f);
  EXPECT_EQ(nearBy->mHate[0], 100);
  EXPECT_EQ(nearBy->mHate[1], 0);
  EXPECT_EQ(farOff->mHate[0], 0) << "outside 1000";
  // The fraction is cut off before adding: -30.5 counts as -30, so 100 falls to 70.
  p0().addEnemyAttention(-30.5f, 4.0f);
  EXPECT_EQ(nearBy->mHate[0], 70) << "the integer part";
  EXPECT_EQ(nearBy->mHate[1], 4);
}

// A think that answers the two unit queries the other way round and records
// what it is handed.
class tAskingThink : public cPlIntelNpcThink {
public:
  // For the unit in mpYes both answers are the opposite of the plain think's, which says no to the
  // first query and yes to the second. An answer that bypassed this object would therefore be
  // noticed.
  bool askUnitA(cUnit* unit) const override { return unit == mpYes; }
  bool askUnitB(cUnit* unit) const override { return unit != mpYes; }
  cUnit* mpYes = nullptr;
};

TEST_F(PlayerStatus, PartnerThinkQueriesAndNoticeNeedTheControlUnit) {
  uPlayer& partner = *players[1];
  uPlayer& human = p0();
  for (uPlayer* p : {&partner, &human}) {
    // Removes any control unit the player came with, so the first checks run without a think to
    // ask.
    p->mpPlIntel.clear();
    EXPECT_FALSE(p->askPartnerThinkA(&human));
    EXPECT_FALSE(p->askPartnerThinkB(&human)) << "no control unit: false, not the think's yes";
    p->notifyPartnerThink(&human);  // nothing to mark
    uPlIntel* intel = uPlIntel::create(p);
    ASSERT_NE(intel, nullptr);
    intel->mpNpcThink = new tAskingThink;
    // The cast relies on the line above, which has just put a tAskingThink there.
    static_cast<tAskingThink*>(intel->mpNpcThink)->mpYes = &partner;
    p->mpPlIntel = intel;
    EXPECT_TRUE(p->askPartnerThinkA(&partner));
    EXPECT_FALSE(p->askPartnerThinkA(&human));
    EXPECT_FALSE(p->askPartnerThinkB(&partner));
    EXPECT_TRUE(p->askPartnerThinkB(&human));
    p->notifyPartnerThink(players[3]);
    // The control unit is marked for both players, but the unit itself is passed on to the think
    // only for the computer partner, as the checks after the loop show.
    EXPECT_EQ(intel->mbUnitNotified, 1);
  }
  EXPECT_EQ(partner.getPartnerThink()->mpNotifiedUnit.get(), players[3]);
  EXPECT_EQ(human.getPartnerThink()->mpNotifiedUnit.get(), nullptr) << "only a computer partner's think hears";
  // A plain think: no to the first query, yes to the second.
  cPlIntelNpcThink plain;
  EXPECT_FALSE(plain.askUnitA(&human));
  EXPECT_TRUE(plain.askUnitB(&human));
}

TEST_F(PlayerStatus, KillerIsRecordedForLocalAndComputerPlayersOnly) {
  aGame area;
  // 7 marks a slot nobody has written. setKiller(nullptr) writes -1, so a remaining 7 means that
  // the call recorded nothing.
  for (s32 slot = 0; slot < 4; ++slot) area.mKillerCode[slot] = 7;
  for (uPlayer* p : players) p->setKiller(nullptr);  // nothing counted: -1
  EXPECT_EQ(area.getKillerCode(0), -1);
  EXPECT_EQ(area.getKillerCode(1), -1);
  EXPECT_EQ(area.getKillerCode(2), 7) << "a remote player's area records it";
  EXPECT_EQ(area.getKillerCode(3), -1);
  // The area has slots 0 to 3, so this -1 is the answer for a slot out of range and not a recorded
  // value.
  EXPECT_EQ(area.getKillerCode(4), -1);
}

TEST_F(PlayerStatus, CameraEffectUnitFollowsThePlayersView) {
  // Kept and put back at the end, because own is a local and the player would otherwise hold a
  // pointer to a destroyed unit.
  uEfCam* effect = p0().getCameraEffectUnit();
  p0().setCameraEffectUnit(nullptr);
  EXPECT_EQ(p0().refreshCameraEffectView(), &p0()) << "without a unit the player answers";
  uEfCam own;
  own.setTransView(0);
  p0().setCameraEffectUnit(&own);
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  const s32 keep = cameras->getViewOfPlayer(0);
  tcameraviews::setPlayerView(*cameras, 0, 2);
  EXPECT_EQ(p0().refreshCameraEffectView(), &own);
  // The view number becomes a bit in the mask: view 2 gives 1 << 2, which is 0x4.
  EXPECT_EQ(own.getTransView(), 0x4u);
  EXPECT_EQ(own.mPlayerNo, 0);
  tcameraviews::setPlayerView(*cameras, 0, -1);
  // Sets four view bits beforehand, so the 0 below must have been written by the refresh.
  own.setTransView(0xf);
  p0().refreshCameraEffectView();
  EXPECT_EQ(own.getTransView(), 0u) << "a player without a view: no viewport";
  tcameraviews::setPlayerView(*cameras, 0, keep);
  p0().setCameraEffectUnit(effect);
}

TEST_F(PlayerStatus, ObjectContactTestsTheSegmentAgainstTheFirstCapsule) {
  uPlayer& other = *players[1];
  ZeVector3 point(9, 9, 9), normal(9, 9, 9);
  EXPECT_FALSE(p0().testObjAdjContact(nullptr, &point, &normal));
  // Makes room for one node but adds none, so the contact test has to cope with a set-up object
  // without a first node.
  ASSERT_TRUE(other.mObjAdj.setup(&other, 1));
  EXPECT_FALSE(p0().testObjAdjContact(&other, &point, &normal)) << "no first node";
  cObjAdj::Node* node = other.mObjAdj.addNode(0, 0, cNoxTree::kShapeCapsule);
  ASSERT_NE(node, nullptr);
  // An upright capsule of radius 10 at x = 100; the segment crosses it at y 50.
  const ZeVector3 bottom(100, 0, 0), top(100, 100, 0);
  node->setShapeFromPoints(10.0f, &bottom, &top);
  // The segment runs along x at half the capsule's height, so it meets the straight side and not a
  // rounded end. The side lies at 100 - 10 = 90, which is the contact point, and the normal points
  // back along -x.
  p0().mObjContactSeg[0] = ZeVector3(0, 50, 0);
  p0().mObjContactSeg[1] = ZeVector3(200, 50, 0);
  EXPECT_FALSE(p0().testObjAdjContact(&other, &point, &normal)) << "inactive node";
  // A node that has just been added is not active, so it has to be enabled before it can be hit.
  other.mObjAdj.setNodeEnable(0, true);
  ASSERT_TRUE(p0().testObjAdjContact(&other, &point, &normal));
  EXPECT_NEAR(point.x, 90.0f, 1e-3f);
  EXPECT_NEAR(point.y, 50.0f, 1e-3f);
  EXPECT_NEAR(normal.x, -1.0f, 1e-3f) << "out of the capsule, toward the segment's start";
  EXPECT_FLOAT_EQ(normal.w, 1.0f);
  // Ends at 80, ten short of the surface at 90. The test is for the segment and not for the
  // endless line through it.
  p0().mObjContactSeg[1] = ZeVector3(80, 50, 0);
  EXPECT_FALSE(p0().testObjAdjContact(&other, &point, &normal)) << "short of the capsule";
  // A sphere node first: not a capsule.
  ASSERT_TRUE(other.mObjAdj.setup(&other, 1));
  cObjAdj::Node* ball = other.mObjAdj.addNode(0, 0, cNoxTree::kShapeSphere);
  ASSERT_NE(ball, nullptr);
  ball->setShapeFromPoints(50.0f, &top, nullptr);
  other.mObjAdj.setNodeEnable(0, true);
  // Runs straight through the centre of the ball at (100, 100, 0), so the refusal can only come
  // from the shape and not from a miss.
  p0().mObjContactSeg[0] = ZeVector3(0, 100, 0);
  p0().mObjContactSeg[1] = ZeVector3(200, 100, 0);
  EXPECT_FALSE(p0().testObjAdjContact(&other, &point, &normal));
}

}  // namespace playerstatustest
