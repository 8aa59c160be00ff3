// The common enemy intel's target choice (lock, hate, nearest, slot count,
// partners, focus players), hate from player hits, noticing, the line-of-fire
// heights and masks, and the evasion of incoming attacks.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10test {

// ---- Target choice

TEST_F(Intel10Test, TargetChoiceByLockHateNearestAndSlots) {
  // One row is one world set-up and the slot expected to win. Slots that a rule leaves out lose
  // both their hate and their nearness: with bit 18 set offline, slot 3 has hate 100 and slot 2 is
  // the nearest, yet slot 0 wins, the nearer of the two slots left.
  struct Case {
    const char* mName;
    s32 mHate[4];
    s32 mLock;
    u32 mAttr;
    s32 mOnline, mStage, mDifficulty;
    s32 mPartnerSlot;  // control kind 1, or -1
    s32 mNearest;      // the slot moved nearest to the enemy
    s32 mExpect;
  };
  // Rows 99 and 100 bracket the hate switch. At 99 the nearest slot 1 is taken over slot 3; at 100
  // slots 1 and 3 tie and the later one wins although slot 0 is the nearest.
  const Case cases[] = {
      {"nearest", {0, 0, 0, 0}, 0, 0, 0, 0, 1, -1, 2, 2},
      {"hate 99 never switches", {0, 0, 0, 99}, 0, 0, 0, 0, 1, -1, 1, 1},
      {"hate 100, ties to the later slot", {0, 100, 0, 100}, 0, 0, 0, 0, 1, -1, 0, 3},
      {"bit 18 offline: two slots", {0, 0, 0, 100}, 0, 1u << 18, 0, 0, 1, -1, 2, 0},
      {"stage 204: two slots", {0, 0, 100, 0}, 0, 0, 0, 204, 1, -1, 3, 0},
      {"online: four slots even with bit 18", {0, 0, 0, 0}, 0, 1u << 18, 1, 0, 1, -1, 2, 2},
      {"lock 5 fixes player 1", {0, 0, 0, 100}, 5, 0, 0, 0, 1, -1, 2, 1},
      {"lock 4 fixes player 0", {0, 0, 100, 0}, 4, 0, 0, 0, 1, -1, 3, 0},
      {"another lock word is no lock", {0, 0, 0, 0}, 6, 0, 0, 0, 1, -1, 2, 2},
      {"difficulty 3 leaves the partner out", {0, 0, 0, 0}, 0, 0, 0, 0, 3, 2, 2, 0},
      {"difficulty 3 leaves the partner's hate out", {0, 100, 0, 0}, 0, 0, 0, 0, 3, 1, 2, 2},
      {"a partner counts below difficulty 3", {0, 0, 0, 0}, 0, 0, 0, 0, 2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    // Every setting is written again for each row, zeros included, so that the stage, difficulty
    // or partner of one row does not reach the next.
    sys().mOnline = c.mOnline;
    setStage(c.mStage);
    setDifficulty(c.mDifficulty);
    for (s32 n = 0; n < 4; ++n) {
      mWorld.player(n)->mControlKind = n == c.mPartnerSlot ? uPlayer::kControlComputer : uPlayer::kControlPad;
      // Unless it is picked as the nearest, slot n stands farther off the higher n is, so slot 0
      // is the second choice. A picked slot 3 at (300, 0, 500) is about 583 away against 1000 for
      // slot 0.
      place(mWorld.player(n), {f32(n) * 100.0f, 0, n == c.mNearest ? 500.0f : 1000.0f + f32(n) * 10.0f});
      mEnemy->mHate[n] = c.mHate[n];
    }
    mEnemy->mTargetLock = c.mLock;
    mEnemy->mThinkAttr = c.mAttr;
    // Idle think keeps focus players out of the choice, which leaves lock, hate and distance to
    // decide.
    mIntel->mThinkMode = uEmIntel10::kThinkIdle;
    // The last row's target is dropped first, so a row cannot pass just because the choice left it
    // alone.
    mIntel->setTargetPawn(nullptr);
    mIntel->chooseTarget();
    EXPECT_EQ(targetSlot(), c.mExpect);
    EXPECT_EQ(mEnemy->mpTarget.get(), mIntel->getTargetPawn()) << "the owner's copy follows";
  }
}

TEST_F(Intel10Test, HateSwitchResetsCoolMarksTheChangeAndZeroesTheRest) {
  mIntel->chooseTarget();
  ASSERT_EQ(targetSlot(), 0);
  mEnemy->mHate[0] = 40;
  // Slot 1 reaches the switching value of 100. The 40 of the old target and the 70 of a bystander
  // below it must both go to zero, while the winner keeps its 100.
  mEnemy->mHate[1] = 100;
  mEnemy->mHate[2] = 70;
  // Timer and flag start at values the switch has to overwrite; with 0 and 1 already in them the
  // checks below would prove nothing.
  mIntel->mCoolTimer = 30.0f;
  mIntel->mbTargetChanged = 0;
  mIntel->chooseTarget();
  EXPECT_EQ(targetSlot(), 1);
  EXPECT_EQ(mIntel->mCoolTimer, 0.0f);
  EXPECT_EQ(mIntel->mbTargetChanged, 1);
  EXPECT_EQ(mEnemy->mHate[0], 0);
  EXPECT_EQ(mEnemy->mHate[1], 100);
  EXPECT_EQ(mEnemy->mHate[2], 0);
  // Staying on the same player changes nothing else.
  mIntel->mCoolTimer = 30.0f;
  // The flag is not lowered by staying on a player, so it is cleared by hand before the second
  // choice can show that it stays 0.
  mIntel->mbTargetChanged = 0;
  mIntel->chooseTarget();
  EXPECT_EQ(mIntel->mCoolTimer, 30.0f);
  EXPECT_EQ(mIntel->mbTargetChanged, 0);

  // A uEm24 also restarts its action timer at 100 on a switch.
  uEm10* armoured = makeKind(&uEm24::DTI);
  uEmIntel10* intel = attach(armoured);
  armoured->mHate[3] = 100;
  intel->mActionTimer = 5.0f;
  intel->chooseTarget();
  EXPECT_EQ(intel->getTargetPlayer(), mWorld.player(3));
  EXPECT_EQ(intel->mActionTimer, 100.0f);
}

TEST_F(Intel10Test, Em14SkipsADyingPlayerForTheNearest) {
  uEm10* e = makeKind(&uEm14::DTI);
  uEmIntel10* intel = attach(e);
  // Player 1 is put nearest, so only his life of 1 can make the uEm14 pass him over. The common
  // owner takes him from the same placement.
  mWorld.player(1)->mLife = 1;
  place(mWorld.player(1), {0, 0, 300});
  intel->chooseTarget();
  EXPECT_EQ(intel->getTargetPlayer(), mWorld.player(0));
  mIntel->chooseTarget();
  EXPECT_EQ(targetSlot(), 1) << "other owners take the dying player";
}

TEST_F(Intel10Test, FocusPlayersPullDistantEnemies) {
  struct Case {
    const char* mName;
    bool mEm14;
    ZeVector3 mTargetPos;  // player 0, the nearest
    u32 mAreaKeep;
    bool mSwitch;
  };
  // Rows come in pairs around a limit. Straight ahead the common owner keeps player 0 at 400 and
  // leaves him at 401; a uEm14 does so at 450 and 451. 1.4835 radians is 85 degrees, so that row
  // stays at a distance of 450 and switches on the angle alone.
  const Case cases[] = {
      {"A: 350 away keeps", false, {0, 0, 350}, 0, false},
      {"A: 400 ahead keeps", false, {0, 0, 400}, 0, false},
      {"A: 400 behind switches", false, {0, 0, -400}, 0, true},
      {"A: 401 ahead switches", false, {0, 0, 401}, 0, true},
      {"A: the keep area holds it", false, {0, 0, 900}, 1, false},
      {"B: 350 behind keeps", true, {0, 0, -350}, 0, false},
      {"B: 450 ahead keeps", true, {0, 0, 450}, 0, false},
      {"B: 450 at 85 degrees switches", true, {450 * std::sin(1.4835f), 0, 450 * std::cos(1.4835f)}, 0, true},
      {"B: 451 ahead switches", true, {0, 0, 451}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    // The A rows share the fixture's enemy, so whatever a row depends on is set again below; each
    // B row gets a new uEm14 with its own intel.
    uEm10* e = c.mEm14 ? makeKind(&uEm14::DTI) : static_cast<uEm10*>(mEnemy);
    uEmIntel10* intel = c.mEm14 ? attach(e) : mIntel;
    e->mAreaKeepType = c.mAreaKeep;
    place(mWorld.player(0), c.mTargetPos);
    place(mWorld.player(3), {0, 0, 5000});
    intel->mbFocusAllowed = 1;
    intel->mbFocusOn = 0;
    // The first pair of arguments names the focus player for common owners, the second the one for
    // uEm14. The pair not under test is left empty.
    if (c.mEm14)
      sEnemy::get()->setFocusPlayers(0, nullptr, 1, mWorld.player(3));
    else
      sEnemy::get()->setFocusPlayers(1, mWorld.player(3), 0, nullptr);
    // The target of the row before is still set here. The keep-area row follows one that switched
    // to player 3, so it also shows that the choice returns to player 0 instead of sticking to the
    // old focus.
    intel->chooseTarget();
    EXPECT_EQ(intel->getTargetPlayer(), c.mSwitch ? mWorld.player(3) : mWorld.player(0));
    if (!c.mEm14) {
      EXPECT_EQ(intel->mbFocusOn, c.mSwitch ? 1 : 0);
    }
  }
}

// One condition is closed at a time while the others stay open, and each is opened again before
// the next. The last choice with all of them open must reach player 3, which proves that the
// refusals came from the conditions and not from the set-up.
TEST_F(Intel10Test, FocusNeedsCombatOfflineAndAllowanceAndAClearedFlagAllowsIt) {
  place(mWorld.player(3), {0, 0, 5000});
  sEnemy::get()->setFocusPlayers(1, mWorld.player(3), 0, nullptr);
  mIntel->mbFocusAllowed = 0;
  mIntel->chooseTarget();
  EXPECT_EQ(targetSlot(), 0) << "not allowed";
  mIntel->mbFocusAllowed = 1;
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  mIntel->chooseTarget();
  EXPECT_EQ(targetSlot(), 0) << "idle";
  mIntel->mThinkMode = uEmIntel10::kThinkCombat;
  sys().mOnline = 1;
  mIntel->chooseTarget();
  EXPECT_EQ(targetSlot(), 0) << "online";
  sys().mOnline = 0;
  setDifficulty(3);
  mIntel->chooseTarget();
  EXPECT_EQ(targetSlot(), 0) << "difficulty 3";
  setDifficulty(1);
  uEm10* fat = makeKind(&uEm13::DTI);
  uEmIntel10* fatIntel = attach(fat);
  // The allowance is given here too, so the owner's kind is the only reason left to refuse.
  fatIntel->mbFocusAllowed = 1;
  fatIntel->chooseTarget();
  EXPECT_EQ(fatIntel->getTargetPlayer(), mWorld.player(0)) << "uEm13 takes no focus";
  mIntel->chooseTarget();
  EXPECT_EQ(targetSlot(), 3);
  EXPECT_EQ(mIntel->mbFocusOn, 1);

  // With no focus player set, the next choice ends the focus and grants the allowance again, even
  // though it was taken away just before.
  sEnemy::get()->setFocusPlayers(0, nullptr, 0, nullptr);
  mIntel->mbFocusAllowed = 0;
  mIntel->chooseTarget();
  EXPECT_EQ(mIntel->mbFocusOn, 0);
  EXPECT_EQ(mIntel->mbFocusAllowed, 1);
}

// ---- Hate

namespace {
// A registered weapon class whose parameter row carries the group bits.
u32 weaponClassOfGroup(u32 group) {
  // The id sits in the middle 16 bits under a top byte of 7, with the low byte zero: id 0x12
  // becomes 0x07001200. The lowest registered id of the group is returned.
  for (u32 id = 0; id < 0x10000; ++id) {
    const u32 classId = (7u << 24) | (id << 8);
    // The registry is asked first, so the parameter row is looked up for registered classes only.
    // The group word must be equal as a whole; a row with further bits set does not count.
    if (ZeDTI::findById(classId) && sParameter::getWepGroupOf(classId) == group) return classId;
  }
  // Zero means that no class carries the group; the table test below asserts on it before using
  // the id.
  return 0;
}
}  // namespace

TEST_F(Intel10Test, HitsByPlayersRaiseHateByWeaponClassHeadAndPartner) {
  struct Case {
    u32 mGroup;
    bool mHead;
    bool mPartner;
    s32 mBefore, mAfter;
  };
  // A partner's hit counts half, rounded down: 35 becomes 17. The sum is capped at 100. The head
  // hit of group 0x10 gives a partner 65, which fits a full raise of 130 halved before the cap;
  // from 50 the partner's 65 makes 115, stored as 100.
  const Case cases[] = {
      {0x40, false, false, 0, 15}, {0x4, false, false, 0, 35}, {0x8000, false, false, 10, 45},
      {0x8, false, false, 0, 60},  {0x10, true, false, 0, 100}, {0x20, false, true, 0, 40},
      {0x1, false, false, 0, 45},  {0x8, false, true, 0, 30},  {0x10, true, true, 0, 65},
      {0x10, true, true, 50, 100}, {0x4, false, true, 0, 17},
  };
  static const s32 kParts[] = {0, 2};  // node 1 is the head
  mEnemy->mHit.setPartTable(kParts, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.mGroup << " head " << c.mHead << " partner " << c.mPartner);
    const u32 classId = weaponClassOfGroup(c.mGroup);
    ASSERT_NE(classId, 0u);
    uPlayer* p = mWorld.player(2);
    p->mControlKind = c.mPartner ? uPlayer::kControlComputer : uPlayer::kControlPad;
    // A hit adds to the entry, so it is set anew for each row; otherwise the rows would pile up to
    // the cap.
    mEnemy->mHate[2] = c.mBefore;
    DmgInfo record;
    record.setAttacker(p);
    record.mAttackerKindId = classId;
    // NodeNo is looked up in kParts: node 1 gives part 2, the head, and node 0 gives part 0.
    record.NodeNo = c.mHead ? 1 : 0;
    mIntel->onHit(mEnemy, &record);
    EXPECT_EQ(mEnemy->mHate[2], c.mAfter);
  }
}

TEST_F(Intel10Test, HateIgnoresHitsNoPlayerMade) {
  DmgInfo record;
  mIntel->onHit(mEnemy, nullptr);
  record.setAttacker(makeEnemy({0, 0, 500}));
  // The same weapon group raises a player's entry by 60, so the zeros below come from the attacker
  // being an enemy and not from a harmless weapon.
  record.mAttackerKindId = weaponClassOfGroup(0x8);
  mIntel->onHit(mEnemy, &record);
  for (s32 n = 0; n < 4; ++n) EXPECT_EQ(mEnemy->mHate[n], 0) << n;
}

// ---- Noticing

TEST_F(Intel10Test, CombatThinkIsLostFarBeyondTheSightDistance) {
  // 7500 is five times this sight distance. Combat holds at 7400 and is lost at exactly 7500,
  // unless the alert flag or think bit 7 keeps it.
  mEnemy->mSightDist = 1500.0f;
  const struct {
    f32 mDist;
    u8 mAlert;
    u32 mAttr;
    // 1 stands for combat kept, 0 for combat lost.
    u32 mMode;
  } cases[] = {{7400, 0, 0, 1}, {7500, 0, 0, 0}, {7500, 1, 0, 1}, {7500, 0, 1u << 7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mDist << " alert " << int(c.mAlert) << " attr " << c.mAttr);
    place(mWorld.player(0), {0, 0, c.mDist});
    mIntel->setTarget(mWorld.player(0));
    mEnemy->mbAlert = c.mAlert;
    mEnemy->mThinkAttr = c.mAttr;
    mIntel->mThinkMode = uEmIntel10::kThinkCombat;
    // The result tells whether the enemy noticed someone just now, not whether it is in combat: it
    // is false even in the rows where combat goes on.
    EXPECT_FALSE(mIntel->checkNotice(false));
    EXPECT_EQ(mIntel->mThinkMode, c.mMode);
  }
}

TEST_F(Intel10Test, IdleEnemyNoticesBySightNearSightHurtOrForce) {
  // Two ranges apply: up to 1000 facing does not matter to the plain sight, and up to 2000 the
  // near sight asks for a target ahead on a clear line. 2100 lies beyond both, so there only the
  // hurt flag or force can make it notice.
  mEnemy->mSightDist = 1000.0f;
  mEnemy->mSightDistNear = 2000.0f;
  mEnemy->mWepType = 2;
  struct Case {
    const char* mName;
    ZeVector3 mPos;
    bool mForced;
    u32 mEnemyFlags;
    bool mNotice;
  };
  const Case cases[] = {
      {"within sight", {0, 0, 999}, false, 0, true},
      {"near sight ahead, clear", {0, 0, 1900}, false, 0, true},
      {"near sight behind", {0, 0, -1900}, false, 0, false},
      {"beyond", {0, 0, 2100}, false, 0, false},
      {"beyond, hurt", {0, 0, 2100}, false, 0x800, true},
      {"beyond, forced", {0, 0, 2100}, true, 0, true},
  };
  // A successful notice turns the think mode to combat and sets mbNoticed, so both are put back
  // before each try.
  auto notice = [&](const ZeVector3& pos, bool forced) {
    place(mWorld.player(0), pos);
    mIntel->setTarget(mWorld.player(0));
    mIntel->mThinkMode = uEmIntel10::kThinkIdle;
    mEnemy->mbNoticed = 0;
    return mIntel->checkNotice(forced);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mEnemy->mEnemyFlags = c.mEnemyFlags;
    EXPECT_EQ(notice(c.mPos, c.mForced), c.mNotice);
    EXPECT_EQ(mIntel->mThinkMode, c.mNotice ? uEmIntel10::kThinkCombat : uEmIntel10::kThinkIdle);
    EXPECT_EQ(mEnemy->mbNoticed, c.mNotice ? 1 : 0);
  }
  mEnemy->mEnemyFlags = 0;
  // The near sight looks through the filtered line: a wall between hides him.
  mWorld.addQuad({-500, 0, 1000}, {-500, 500, 1000}, {500, 500, 1000}, {500, 0, 1000});
  // The same wall with its corners in reverse order, so that a face looks to each side and the
  // line meets one from either direction.
  mWorld.addQuad({500, 0, 1000}, {500, 500, 1000}, {-500, 500, 1000}, {-500, 0, 1000});
  EXPECT_FALSE(notice({0, 0, 1900}, false));
  EXPECT_TRUE(notice({0, 0, 999}, false)) << "the plain sight needs no line";
}

TEST_F(Intel10Test, NoticingIsOffWithoutTargetWithBit26OrAQuietGoto) {
  mEnemy->mSightDist = 5000.0f;
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  mEnemy->mThinkAttr = 1u << 26;
  // The call is forced each time, which makes an idle enemy notice at any distance. A false here
  // therefore comes from the condition under test and not from range or facing.
  EXPECT_FALSE(mIntel->checkNotice(true));
  mEnemy->mThinkAttr = 1u << 15;
  // Think bit 15 is tested together with a goto order in force; the pair is what makes the goto a
  // quiet one.
  mEnemy->mGoto[1].mbGoto = true;
  EXPECT_FALSE(mIntel->checkNotice(true));
  mEnemy->mThinkAttr = 0;
  mIntel->setTarget(nullptr);
  EXPECT_FALSE(mIntel->checkNotice(true));
  EXPECT_EQ(mIntel->mThinkMode, uEmIntel10::kThinkIdle);
}

TEST_F(Intel10Test, FirstRequestOnNoticingByKindFacingAndLine) {
  struct Case {
    const char* mName;
    s32 mKind;
    u32 mAttr;
    ZeVector3 mPos;
    // The request posted on noticing: 20 finds the target, 158 decides what to do, 63 aims and 0
    // waits.
    s32 mRequest;
    bool mVoice;
  };
  const Case cases[] = {
      {"bit 20 finds", 2, 1u << 20, {0, 0, 500}, 20, false},
      {"bare hands ahead, clear: find", 0, 0, {0, 0, 500}, 20, false},
      {"spear ahead, clear: find", 7, 0, {0, 0, 500}, 20, false},
      {"bare hands behind: decide", 0, 0, {0, 0, -500}, 158, true},
      {"one hand ahead, bit 21: decide", 1, 1u << 21, {0, 0, 500}, 158, true},
      {"machine gun aims", 11, 0, {0, 0, 500}, 63, true},
      {"rocket waits", 17, 0, {0, 0, 500}, 0, true},
      {"two hands decide", 2, 0, {0, 0, 500}, 158, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mEnemy->mWepType = c.mKind;
    mEnemy->mThinkAttr = c.mAttr;
    mEnemy->mVoices.clear();
    place(mWorld.player(0), c.mPos);
    mIntel->setTarget(mWorld.player(0));
    mIntel->mThinkMode = uEmIntel10::kThinkIdle;
    // The seed of 7 shows that the rocket's 45 is written by the notice itself.
    mIntel->mCoolTimer = 7.0f;
    ASSERT_TRUE(mIntel->checkNotice(true));
    EXPECT_EQ(mIntel->mThinkReqNo, c.mRequest);
    // The list is tested for being empty first, since back() on an empty list is undefined. Voice
    // 302 has to be the last one spoken.
    EXPECT_EQ(!mEnemy->mVoices.empty() && mEnemy->mVoices.back() == 302, c.mVoice);
    if (c.mKind == 17) {
      EXPECT_EQ(mIntel->mCoolTimer, 45.0f);
    }
  }
  // The stun rod with its second weapon decides at once with a full timer.
  mEnemy->mWepType = 14;
  mEnemy->mThinkAttr = 0;
  mEnemy->mWepNum = 1;
  mEnemy->mSubBomb = 1;
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  ASSERT_TRUE(mIntel->checkNotice(true));
  EXPECT_EQ(mIntel->mThinkReqNo, 158);
  EXPECT_EQ(mIntel->mActionTimer, 100.0f);
  EXPECT_EQ(mIntel->mCoolTimer, 0.0f);
  // Bit 13 leaves the timers ready to attack.
  mEnemy->mWepType = 2;
  mEnemy->mThinkAttr = 1u << 13;
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  // 3 and 9 are neither of the expected values, so 100 and 0 can only have been written by the
  // notice.
  mIntel->mActionTimer = 3.0f;
  mIntel->mCoolTimer = 9.0f;
  ASSERT_TRUE(mIntel->checkNotice(true));
  EXPECT_EQ(mIntel->mActionTimer, 100.0f);
  EXPECT_EQ(mIntel->mCoolTimer, 0.0f);
}

TEST_F(Intel10Test, NoticingEndsAGotoOrderUnlessTheAreaIsKept) {
  // Without a keep area, noticing drops the goto order and its angle and sends the walk to the
  // target. With one, all three stay as they were.
  for (u32 keep : {0u, 1u}) {
    SCOPED_TRACE(keep);
    mEnemy->mGoto[1].mbGoto = true;
    mEnemy->mbGotoAng = true;
    mEnemy->mAreaKeepType = keep;
    mIntel->mWalkGoal = uEmIntel10::kWalkGoto;
    mIntel->mThinkMode = uEmIntel10::kThinkIdle;
    ASSERT_TRUE(mIntel->checkNotice(true));
    EXPECT_EQ(mEnemy->mGoto[1].mbGoto, keep == 1);
    EXPECT_EQ(mEnemy->mbGotoAng, keep == 1);
    EXPECT_EQ(mIntel->mWalkGoal, keep == 1 ? uEmIntel10::kWalkGoto : uEmIntel10::kWalkTarget);
    // The focus allowance is off after noticing in both cases. chooseTarget grants it again once
    // no focus player is set.
    EXPECT_EQ(mIntel->mbFocusAllowed, 0);
  }
}

TEST_F(Intel10Test, Em14NoticesAPlayerWhoseNearAwarenessCounts) {
  uEm10* e = makeKind(&uEm14::DTI);
  uEmIntel10* intel = attach(e);
  place(mWorld.player(0), {0, 0, 10000});
  place(mWorld.player(2), {0, 0, 2500});
  intel->setTarget(mWorld.player(0));
  intel->mThinkMode = uEmIntel10::kThinkIdle;
  // The distances behind the near-awareness come from this update, so it runs again after a player
  // is moved. mStateB needs no update: it is set afterwards and counts at once.
  intel->updatePlayerRelations();
  EXPECT_FALSE(intel->checkNotice(false));
  mWorld.player(2)->mStateB = uPlayer::kStateBNearAware;
  EXPECT_TRUE(intel->isPlayerNearAware());
  EXPECT_TRUE(intel->checkNotice(false));
  // 2500 still counts as near and 2501 does not, with the aware state unchanged.
  place(mWorld.player(2), {0, 0, 2501});
  intel->updatePlayerRelations();
  EXPECT_FALSE(intel->isPlayerNearAware());
}

// ---- Lines of fire

TEST_F(Intel10Test, LineOfFireHeightsAndMasksByKind) {
  // A ledge between them of one filter word: the line passes above or below
  // it by the heights, and meets it by the masks (a gun mask names the
  // surfaces shots go through; the others the surfaces that stop a line).
  struct Case {
    const char* mName;
    s32 mKind;
    bool mLow, mFiltered;
    u32 mFilter;  // the ledge's filter word
    f32 mBottom, mTop;
    bool mClear;
  };
  // A ledge around the line's height tests the mask, one beside it the height. Rocket and machine
  // gun meet the same ledge at 150-170 with opposite results: 0x800 lets the rocket through and
  // stops the machine gun, 0x400 does the reverse.
  const Case cases[] = {
      {"low line under a 30-40 ledge", 2, true, false, 0x100, 30, 40, true},
      {"low line meets a 10-30 ledge", 2, true, false, 0x100, 10, 30, false},
      {"plain kinds at 100", 2, false, false, 0x100, 90, 110, false},
      {"plain kinds: kind 1 mask takes 0x1000", 2, false, false, 0x1000, 90, 110, false},
      {"filtered: kind 2 mask leaves 0x1000 out", 2, false, true, 0x1000, 90, 110, true},
      {"bowgun at 160 over a 100 ledge", 3, false, false, 0x400, 90, 110, true},
      {"bowgun: the gun mask shoots through 0x400", 3, false, false, 0x400, 150, 170, true},
      {"bowgun: a 0x100 ledge stops it", 3, false, false, 0x100, 150, 170, false},
      {"bomb at 250", 6, false, false, 0x100, 240, 260, false},
      {"bomb: sight mask skips 0x1000", 6, false, false, 0x1000, 240, 260, true},
      {"gatling at 115", 15, false, false, 0x100, 110, 120, false},
      {"gatling shoots through 0x4000", 15, false, false, 0x4000, 110, 120, true},
      {"rocket shoots through 0x800", 17, false, false, 0x800, 150, 170, true},
      {"rocket: 0x400 stops it", 17, false, false, 0x400, 150, 170, false},
      {"machine gun: 0x800 stops it", 11, false, false, 0x800, 150, 170, false},
      {"machine gun shoots through 0x400", 11, false, false, 0x400, 150, 170, true},
  };
  place(mWorld.player(0), {0, 0, 1000});
  mIntel->setTarget(mWorld.player(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    ledge(c.mBottom, c.mTop, c.mFilter);
    mEnemy->mWepType = c.mKind;
    EXPECT_EQ(mIntel->checkLineOfFire(c.mLow, c.mFiltered, false), c.mClear);
    // The stored flag has to follow each result, because other decisions read it later without
    // testing the line again.
    EXPECT_EQ(mIntel->mbLineClear, c.mClear ? 1 : 0);
  }
  // The bow: 120 at the owner, 150 at the target (135 half-way).
  mEnemy->mWepType = 4;
  ledge(125, 130, 0x100);
  EXPECT_TRUE(mIntel->checkLineOfFire(false, false, false));
  ledge(130, 140, 0x100);
  EXPECT_FALSE(mIntel->checkLineOfFire(false, false, false));
  // The stun rod with its grenade aims at joint 4 in stance 4 (the feet of a
  // player without joints), else 160 above.
  mEnemy->mWepType = 14;
  mEnemy->mWepNum = 1;
  mEnemy->mSubBomb = 1;
  // A line from 160 down to the feet is at 80 half-way, inside this ledge. In stance 1 it stays at
  // 160 and passes above.
  ledge(70, 90, 0x100);
  mIntel->mGunStance = 4;
  EXPECT_FALSE(mIntel->checkLineOfFire(false, false, false));
  mIntel->mGunStance = 1;
  EXPECT_TRUE(mIntel->checkLineOfFire(false, false, false));
  // An inert enemy's line is always clear; without a live target never.
  mEnemy->mWepType = 2;
  // This ledge blocks the line of kind 2 at 100, so the clear result below comes from the inert
  // bit alone.
  ledge(90, 110, 0x100);
  mEnemy->mThinkAttr = uEm10::kThinkInert;
  EXPECT_TRUE(mIntel->checkLineOfFire(false, false, false));
  mEnemy->mThinkAttr = 0;
  // A new ledge takes the place of the last one, so one below the ground clears the way. The false
  // that follows is then due to the lost target.
  ledge(-100, -90, 0x100);
  mIntel->setTarget(nullptr);
  EXPECT_FALSE(mIntel->checkLineOfFire(false, false, false));
  EXPECT_EQ(mIntel->mbLineClear, 0);
}

TEST_F(Intel10Test, AimPointLineEndsAtThePlayersGoalPoint) {
  uPlayer* p = mWorld.player(0);
  place(p, {0, 0, 1000});
  mIntel->setTarget(p);
  mEnemy->mWepType = 3;
  // The plain line at 160 runs into this ledge. Aimed at the goal point 320 up, it has climbed to
  // 240 half-way and passes over.
  ledge(150, 170, 0x100);
  p->mbGoalPoint = 1;
  p->mGoalPoint = p->mPos + ZeVector3(0, 320, 0);  // the line climbs over the ledge
  // State bit 0x400 has to be set, 0x800 has to be clear and the caller has to ask for the aim
  // point. If one of these fails, the line ends at the usual height and is blocked.
  const struct {
    u32 mStateB;
    bool mAimPoint;
    bool mClear;
  } cases[] = {{0x400, true, true}, {0x400, false, false}, {0x400 | 0x800, true, false}, {0, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mStateB << " " << c.mAimPoint);
    p->mStateB = c.mStateB;
    EXPECT_EQ(mIntel->checkLineOfFire(false, false, c.mAimPoint), c.mClear);
  }
  p->mStateB = 0x400;
  p->mbGoalPoint = 0;
  EXPECT_FALSE(mIntel->checkLineOfFire(false, false, true)) << "no goal point";
}

TEST_F(Intel10Test, TargetBlockedTestsAt40) {
  place(mWorld.player(0), {0, 0, 1000});
  mIntel->setTarget(mWorld.player(0));
  ledge(50, 60, 0x100);
  EXPECT_FALSE(mIntel->isTargetBlocked());
  ledge(30, 50, 0x100);
  EXPECT_TRUE(mIntel->isTargetBlocked());
  // Without a target the answer is not blocked, while checkLineOfFire answers not clear. The two
  // are no opposites of each other, and a caller cannot swap one for the other.
  mIntel->setTarget(nullptr);
  EXPECT_FALSE(mIntel->isTargetBlocked());
}

// ---- Evasion

class Intel10Evade : public Intel10Test {
protected:
  // An evasion does not use the attack up, so one call serves a whole run of tries.
  void incoming(s16 kind, uPawn* attacker) {
    mEnemy->mIncomingAttack.mbValid = 1;
    mEnemy->mIncomingAttack.mKind = kind;
    mEnemy->mIncomingAttack.mpAttacker = attacker;
  }
  // What the enemy posts over `tries` evasions (-1 for none), in order.
  std::vector<s32> evade(uEmIntel10* intel, s32 tries) {
    std::vector<s32> posted;
    for (s32 i = 0; i < tries; ++i) {
      // -1 marks that nothing was posted. Zero would not do, as 0 is a request of its own. The
      // reset before each try keeps an older request from counting twice.
      intel->mThinkReqNo = -1;
      const bool did = intel->tryEvade();
      // The return value and the posted request have to agree on every try.
      EXPECT_EQ(did, intel->mThinkReqNo != -1);
      posted.push_back(intel->mThinkReqNo);
    }
    return posted;
  }
  static bool only(const std::vector<s32>& posted, std::initializer_list<s32> allowed) {
    // -1 is an entry like the others and has to be listed if a try may do nothing. A run of
    // nothing but -1 then passes, so count is used where a move must really occur.
    for (s32 n : posted) {
      bool ok = false;
      for (s32 a : allowed) ok = ok || n == a;
      if (!ok) return false;
    }
    return true;
  }
  static s32 count(const std::vector<s32>& posted, s32 n) { return s32(std::count(posted.begin(), posted.end(), n)); }
};

TEST_F(Intel10Evade, IncomingClassByAttackKind) {
  // The kinds sit at the edges of the ranges: 55 is class 1 and 56 class 0, 61 class 0 and 62
  // class 1, 23 class 2 and 24 class 1. Zero and negative kinds fall into class 1.
  const struct {
    s16 mKind;
    s32 mClass;
  } cases[] = {{4, 0}, {56, 0}, {61, 0}, {62, 1}, {55, 1}, {16, 2}, {23, 2}, {24, 1},
               {66, 2}, {69, 2}, {70, 1}, {0, 1}, {-4, 1}};
  for (const auto& c : cases) EXPECT_EQ(uEmIntel10::getIncomingClass(c.mKind), c.mClass) << c.mKind;
}

TEST_F(Intel10Evade, EvasionRateFollowsTheAttackersLevel) {
  mEnemy->mWepType = 2;  // any class-1 attack ahead is a side step
  place(mWorld.player(1), {0, 0, 500});
  incoming(30, mWorld.player(1));
  const struct {
    s32 mLevel;
    s32 mPercent;
  } cases[] = {{0, 35}, {3, 35}, {4, 55}, {6, 55}, {7, 85}, {10, 85}, {12, 85}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mLevel);
    setLevel(1, c.mLevel);
    // Dividing the moves by 20 turns 2000 tries into percent: 700 moves are 35. Chance spreads the
    // result by about 1.1 points at most, so a margin of 4 seldom fails by luck and still keeps
    // the three rates apart.
    const std::vector<s32> posted = evade(mIntel, 2000);
    const s32 moves = 2000 - count(posted, -1);
    EXPECT_NEAR(moves / 20.0, c.mPercent, 4.0);
  }
}

TEST_F(Intel10Evade, NoEvasionForTheseOwnersKindsActionsOrWithoutAnAttack) {
  place(mWorld.player(1), {0, 0, 500});
  // At level 10 an evasion comes in 85 of 100 tries. Twenty tries in a row without one are then no
  // matter of luck, which is why so few are enough here.
  setLevel(1, 10);
  mEnemy->mWepType = 2;
  EXPECT_EQ(count(evade(mIntel, 20), -1), 20) << "no attack reached it";
  incoming(30, mWorld.player(1));
  // This must evade at least once; it shows that the refusals below are due to the one thing
  // changed each time.
  EXPECT_LT(count(evade(mIntel, 20), -1), 20);
  for (s32 kind : {3, 4, 8, 13, 17}) {
    mEnemy->mWepType = kind;
    EXPECT_EQ(count(evade(mIntel, 20), -1), 20) << "kind " << kind;
  }
  mEnemy->mWepType = 2;
  // These six are also numbers tryEvade posts in the tests below: an enemy already in such a move
  // does not start another.
  for (s32 action : {19, 4, 12, 13, 17, 18}) {
    mEnemy->mActionNo = action;
    EXPECT_EQ(count(evade(mIntel, 20), -1), 20) << "action " << action;
  }
  mEnemy->mActionNo = 0;
  const ZeDTI* armoured[] = {&uEm23::DTI, &uEm24::DTI};
  for (const ZeDTI* dti : armoured) {
    uEm10* e = makeKind(dti);
    // The new enemy gets the same attack; without it the refusal would only repeat the case of no
    // attack.
    e->mIncomingAttack = mEnemy->mIncomingAttack;
    EXPECT_EQ(count(evade(attach(e), 20), -1), 20) << dti->getName();
  }
  // The unit stays set from here on and stops each evasion of this enemy, so this check comes
  // last.
  mEnemy->mpSkarnUnit = makeEnemy({0, 0, -100});
  EXPECT_EQ(count(evade(mIntel, 20), -1), 20) << "a parasite out";
}

TEST_F(Intel10Evade, SideStepBySideAndHand) {
  mEnemy->mWepType = 2;
  setLevel(1, 10);
  // An attacker on the negative x side gives step 12, one on the positive side 13. A left-handed
  // owner swaps the two.
  const struct {
    f32 mX;
    bool mLefty;
    s32 mStep;
  } cases[] = {{-200, false, 12}, {200, false, 13}, {-200, true, 13}, {200, true, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mX << " lefty " << c.mLefty);
    place(mWorld.player(1), {c.mX, 0, 500});
    incoming(30, mWorld.player(1));
    mEnemy->mbLefty = c.mLefty;
    const std::vector<s32> posted = evade(mIntel, 20);
    EXPECT_TRUE(only(posted, {-1, c.mStep}));
    EXPECT_GT(count(posted, c.mStep), 0);
  }
  // Beyond 80 degrees a plain owner does not react.
  place(mWorld.player(1), {600, 0, 50});
  // (600, 50) lies about 85 degrees off the facing, while the rows above lie about 22 degrees off.
  // The attack still names player 1.
  EXPECT_EQ(count(evade(mIntel, 20), -1), 20);
}

TEST_F(Intel10Evade, SpearJumpsAtAFarAimerOnlyOnAClearLine) {
  mEnemy->mWepType = 7;
  place(mWorld.player(0), {0, 0, 2000});
  mIntel->setTarget(mWorld.player(0));
  incoming(16, nullptr);  // an aim names no unit: the target is the attacker
  ledge(0, 500, 0x100);
  // The back step 17 needs a line test that came out clear, so the flag starts at 0. With a 1 left
  // over, the blocked case could still post it.
  mIntel->mbLineClear = 0;
  EXPECT_EQ(count(evade(mIntel, 60), -1), 60) << "blocked: nothing";
  ledge(-100, -90, 0x100);
  const std::vector<s32> posted = evade(mIntel, 60);
  EXPECT_TRUE(only(posted, {-1, 18, 17}));
  EXPECT_GT(count(posted, 18), 0);
  EXPECT_GT(count(posted, 17), 0) << "after a clear test the back step follows too";
  // Nearer than 450 or outside 120 degrees: no jump.
  place(mWorld.player(0), mEnemy->mPos + ZeVector3(0, 0, 449));
  // The ledge is out of the way and the flag is set by now, so the distance of 449 is the only
  // thing that holds the jump back.
  EXPECT_EQ(count(evade(mIntel, 40), -1), 40);
}

TEST_F(Intel10Evade, SpearDucksOrSideStepsAPlainAttack) {
  mEnemy->mWepType = 7;
  place(mWorld.player(0), {-100, 0, 600});
  // Kind 4 is of class 0, which a spear owner may duck under. The x of -100 makes 12 the side step
  // to expect.
  incoming(4, mWorld.player(0));
  const std::vector<s32> posted = evade(mIntel, 200);
  EXPECT_TRUE(only(posted, {-1, 19, 12}));
  EXPECT_GT(count(posted, 19), 0);
  EXPECT_GT(count(posted, 12), 0);
  place(mWorld.player(0), {-100, 200, 600});
  EXPECT_TRUE(only(evade(mIntel, 100), {-1, 12})) << "200 higher: no duck";
  place(mWorld.player(0), {0, 0, 249});
  // Below 250 neither the duck nor the side step is posted.
  EXPECT_EQ(count(evade(mIntel, 40), -1), 40) << "nearer than 250";
}

TEST_F(Intel10Evade, GunAndStunRodMoves) {
  place(mWorld.player(0), {-100, 0, 600});
  incoming(4, mWorld.player(0));
  setLevel(0, 10);
  mEnemy->mWepType = 11;
  mEnemy->mActFlag = 0x8;  // rolled down: a down roll either way
  std::vector<s32> posted = evade(mIntel, 100);
  EXPECT_TRUE(only(posted, {-1, 15, 16}));
  EXPECT_GT(count(posted, 15), 0);
  EXPECT_GT(count(posted, 16), 0);
  mEnemy->mActFlag = 0;
  // The attacker is about 9.5 degrees off the facing, well within the 45 for ducking.
  mIntel->mGunStance = 1;
  EXPECT_TRUE(only(evade(mIntel, 50), {-1, 19})) << "in stance, within 45 degrees: ducks";
  // Action 2 is a walk. From it the gun owner rolls or side-steps instead of ducking, although the
  // stance is the same.
  mEnemy->mActionNo = 2;
  posted = evade(mIntel, 100);
  EXPECT_TRUE(only(posted, {-1, 14, 12}));
  // At 85 evasions in 100 tries this makes about 57 rolls to 28 side steps, far enough apart for a
  // plain comparison.
  EXPECT_GT(count(posted, 14), count(posted, 12)) << "rolls two times in three";
  mEnemy->mActionNo = 0;
  mEnemy->mWepType = 14;
  posted = evade(mIntel, 200);
  EXPECT_TRUE(only(posted, {-1, 19, 4, 12}));
  EXPECT_GT(count(posted, 4), 0);
  EXPECT_GT(count(posted, 19), 0);
  // Owner and place stay as they were; the change from class 0 to class 1 alone takes the duck and
  // move 4 away.
  incoming(30, mWorld.player(0));
  EXPECT_TRUE(only(evade(mIntel, 50), {-1, 12})) << "class 1: side step";
}

TEST_F(Intel10Test, GunInStanceFourAimsAtJointFourTwoTimesInThree) {
  // The player has no joints: joint 4 is his feet. A ledge at 150-170 stops
  // the line at 160 but not the one falling to the feet.
  mEnemy->mWepType = 11;
  mIntel->mGunStance = 4;
  place(mWorld.player(0), {0, 0, 1000});
  ledge(150, 170, 0x100);
  s32 clear = 0;
  for (s32 i = 0; i < 300; ++i) clear += mIntel->checkLineOfFire(false, false, false) ? 1 : 0;
  // Two thirds of 300 are 200 with a spread of about 8, so the margin of 25 is some three times
  // the spread.
  EXPECT_NEAR(clear, 200, 25);
  mIntel->mGunStance = 1;
  EXPECT_FALSE(mIntel->checkLineOfFire(false, false, false));
}

TEST_F(Intel10Test, NoticingAheadOnABlockedLineDecidesAnew) {
  mEnemy->mWepType = 1;
  place(mWorld.player(0), {0, 0, 1000});
  // The ledge reaches from the ground to 500 and crosses the line at any height used here. On a
  // clear line the one-hand owner of the table above decides because of bit 21; here the blocked
  // line does it.
  ledge(0, 500, 0x100);
  mIntel->mThinkMode = uEmIntel10::kThinkIdle;
  ASSERT_TRUE(mIntel->checkNotice(true));
  EXPECT_EQ(mIntel->mThinkReqNo, 158);
}

TEST_F(Intel10Test, SitterLosesCombatBeyondSightUnlessNearAhead) {
  mEnemy->mWepType = 16;
  mEnemy->mSightDist = 1000.0f;
  mEnemy->mSightDistNear = 2000.0f;
  // For other owners the alert flag keeps combat even at five times the sight distance. A sitter
  // loses it at 2500, though five times its sight would be 5000.
  mEnemy->mbAlert = 1;  // no help for a sitter
  const struct {
    ZeVector3 mPos;
    // 1 for combat kept, 0 for lost. Exactly 1000 still counts as in sight; 1500 needs the near
    // sight and so holds ahead but not behind.
    u32 mMode;
  } cases[] = {{{0, 0, 1000}, 1}, {{0, 0, 1500}, 1}, {{0, 0, -1500}, 0}, {{0, 0, 2500}, 0}};
  for (const auto& c : cases) {
    place(mWorld.player(0), c.mPos);
    mIntel->mThinkMode = uEmIntel10::kThinkCombat;
    EXPECT_FALSE(mIntel->checkNotice(false));
    EXPECT_EQ(mIntel->mThinkMode, c.mMode) << c.mPos.z;
  }
}

// ---- Scripted requests

TEST_F(Intel10Test, ScriptedRequestsFaceTheTargetOrLiftTheGoal) {
  place(mEnemy, {10, 0, 20});
  mEnemy->setAngleY(0.5f);
  place(mWorld.player(0), {300, 40, 700});
  // Request 30 ignores the target: the goal is the owner's own position raised by 410, and the
  // facing stays at its yaw of 0.5.
  mIntel->prepareScripted(30);
  EXPECT_EQ(mEnemy->mDestPos, ZeVector3(10, 410, 20));
  EXPECT_FLOAT_EQ(mEnemy->mDestDir, 0.5f);
  mIntel->prepareScripted(12);
  EXPECT_EQ(mEnemy->mDestPos, mWorld.player(0)->mPos);
  EXPECT_FLOAT_EQ(mEnemy->mDestDir, cSub::yawTo(mEnemy->mPos, mWorld.player(0)->mPos));
  // The goal is cleared, since request 12 has just stored the player's position; left there, it
  // would look as if the walk had set it.
  mEnemy->mDestPos = {0, 0, 0};
  setStage(100);
  mIntel->prepareScripted(5);
  EXPECT_EQ(mEnemy->mDestPos, ZeVector3(0, 0, 0)) << "stage 100 leaves the walk alone";
  setStage(0);
  // The same request outside stage 100 does set the goal, so the zeros above were due to the
  // stage.
  mIntel->prepareScripted(5);
  EXPECT_EQ(mEnemy->mDestPos, mWorld.player(0)->mPos);
}

}  // namespace em10test
