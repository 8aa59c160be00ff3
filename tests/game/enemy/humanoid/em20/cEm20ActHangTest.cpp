// The heavy enemy 20's hanging grab: the escape button's amount by level,
// the damage over time that never takes the last point, the hold with its
// pose wait, buttons and final blow, and the follow-up's release.
#include <gtest/gtest.h>

#include "game/flow/info/sInfoMan.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionRef.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/humanoid/em20/Em20TestSupport.h"

namespace em20test {
namespace {

class Em20Hang : public Em20ActionTest {};

TEST_F(Em20Hang, EscapeAmountByTheHeldPlayersLevel) {
  const struct {
    bool mVariant, mKnown;
    s32 mLevel;
    s32 mAmount;
  } cases[] = {{false, true, 2, 44}, {false, true, 3, 44}, {false, true, 5, 55}, {false, true, 6, 55},
               {false, true, 8, 66}, {true, true, 2, 66},  {true, false, 0, 66}, {false, false, 9, 55}};
  for (const auto& c : cases)
    EXPECT_EQ(cEm20ActAtkHanging::getEscapeAmount(c.mVariant, c.mKnown, c.mLevel), c.mAmount)
        << c.mVariant << " " << c.mLevel;
}

// 10, and 10 more for each 1.0 added to bring the timer back above 0; at
// most life - 1, and nothing for a player at 1 life or less.
TEST_F(Em20Hang, HoldDamageNeverTakesTheLastPoint) {
  const struct {
    f32 mTimer, mDt;
    s32 mLife;
    s32 mDamage;
    f32 mTimerAfter;
  } cases[] = {{0.5f, 0.25f, 100, 0, 0.25f}, {0.5f, 0.5f, 100, 20, 1.0f}, {0.0f, 1.0f, 100, 30, 1.0f},
               {0.1f, 0.1f, 15, 14, 1.0f},   {0.1f, 0.1f, 1, 0, 1.0f},    {0.1f, 0.1f, 0, 0, 1.0f},
               {0.1f, 0.1f, -5, 0, 1.0f}};
  for (const auto& c : cases) {
    f32 timer = c.mTimer;
    EXPECT_EQ(cEm20ActAtkHanging::getHoldDamage(timer, c.mDt, c.mLife), c.mDamage) << c.mTimer << " " << c.mLife;
    EXPECT_FLOAT_EQ(timer, c.mTimerAfter) << c.mTimer;
  }
  // Once a second of frame time: 20 points after 30 frames of step 1.0 or
  // 15 of step 2.0.
  for (f32 step : {1.0f, 2.0f}) {
    f32 timer = 1.0f;
    s32 total = 0, frames = 0;
    while (total == 0 && frames < 100) {
      total += cEm20ActAtkHanging::getHoldDamage(timer, step / 30.0f, 1000);
      ++frames;
    }
    EXPECT_EQ(total, 20) << step;
    EXPECT_NEAR(f32(frames) * step, 30.0f, step) << step;
  }
}

TEST_F(Em20Hang, HoldWaitsForThePoseThenOffersTheEscapeAndStrikesAtTheEnd) {
  sActionButton* buttons = sActionButton::get();
  ASSERT_NE(buttons, nullptr);
  JournalEm20* e = makeEnemy();
  uPlayer* p = mWorld.player(1);
  ASSERT_NE(p, nullptr);
  p->mLife = p->mLifeMax = 1000;
  e->mpTarget = p;
  const u32 before = buttons->getRequestCount();
  auto* hold = start<cEm20ActAtkHanging>(e);
  EXPECT_TRUE(p->isEventActionOf(&cEm20ActAtkHanging_PL::DTI));
  EXPECT_EQ(e->mActFlag & 0x400u, 0x400u);
  EXPECT_TRUE(e->mScrAdj.mbSleep);
  // Partner buttons for the three others, art 43, enabled.
  EXPECT_EQ(buttons->getRequestCount(), before + 3);
  EXPECT_EQ(hold->mpButton[1], nullptr);
  for (s32 slot : {0, 2, 3}) {
    ASSERT_NE(hold->mpButton[slot], nullptr) << slot;
    EXPECT_EQ(hold->mpButton[slot]->mEnable, 1);
    EXPECT_EQ(e->mActButtonArt[slot], 43);
  }
  // Step 0 waits for the player's pose.
  e->mPlayed.clear();
  hold->move();
  EXPECT_EQ(hold->step(), 0);
  EXPECT_TRUE(e->mPlayed.empty());
  e->mbPartnerLinked = 1;
  hold->move();
  EXPECT_EQ(hold->step(), 1);
  ASSERT_FALSE(e->mPlayed.empty());
  EXPECT_EQ(e->mPlayed.back().mIndex, 43);
  ASSERT_NE(hold->mpEscapeButton, nullptr);
  EXPECT_EQ(buttons->getRequestCount(), before + 4);
  // Damage over time between frames 90 and 350, the escape gone from 350,
  // and the blow at 375.
  p->mActionNo = uPawn::kEventAction;
  s32 lifeAt350 = 0;
  for (f32 f = 1; f <= 376; f += 1) {
    motion(e, 43, f);
    hold->move();
    if (f == 349) {
      lifeAt350 = p->mLife;
      EXPECT_NE(hold->mpEscapeButton, nullptr);
    }
    if (f == 350) {
      EXPECT_EQ(hold->mpEscapeButton, nullptr);
    }
  }
  // (349 - 90) frames of step 1: 8 whole seconds past the first, 20 each.
  EXPECT_EQ(lifeAt350, 1000 - 8 * 20);
  EXPECT_LE(p->mLife, lifeAt350 - 300);
  EXPECT_EQ(e->mbActEnd, 0);
  motion(e, 43, 400, true);
  hold->move();
  EXPECT_EQ(e->mbActEnd, 1);
  hold->end();
  EXPECT_EQ(buttons->getRequestCount(), before);
}

TEST_F(Em20Hang, VictimButtonOptionOnTheHardestDifficulty) {
  for (s32 difficulty : {1, 3}) {
    sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = difficulty;
    JournalEm20* e = makeEnemy();
    e->mpTarget = mWorld.player(0);
    auto* tate = start<cEm20ActAtkHangingTate>(e);
    ASSERT_NE(tate->mpVictimButton, nullptr);
    EXPECT_EQ(tate->mpVictimButton->mOption, difficulty == 3 ? 1 : 0) << difficulty;
    tate->end();
    EXPECT_EQ(tate->mpVictimButton, nullptr);
  }
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 1;
}

TEST_F(Em20Hang, HoldWithoutALivePlayerEndsAtOnce) {
  JournalEm20* e = makeEnemy();
  e->mpTarget = mWorld.makeEnemy({0, 0, 100});
  start<cEm20ActAtkHanging>(e);
  EXPECT_EQ(e->mbActEnd, 1);
  JournalEm20* f = makeEnemy();
  start<cEm20ActAtkHangingTate>(f);
  EXPECT_EQ(f->mbActEnd, 1);
}

TEST_F(Em20Hang, FollowUpReleasesTheLyingPlayerAtEventBitTwo) {
  JournalEm20* e = makeEnemy();
  uPlayer* p = mWorld.player(2);
  if (p->getActionTableNum() == 0) p->buildActionTable(p->getActionTable(), p->getActionCount());
  e->mpTarget = p;
  auto* skewer = start<cEm20ActAtkHangingSkewer>(e);
  EXPECT_EQ(e->mpHangTarget.get(), p);
  EXPECT_EQ(e->mPlayed.back().mIndex, 45);
  // The partner buttons wait for event bit 1 while the victim lies.
  for (s32 slot : {0, 1, 3}) {
    ASSERT_NE(skewer->mpButton[slot], nullptr);
    EXPECT_EQ(skewer->mpButton[slot]->mEnable, 0);
  }
  // The victim's escape button waits for event bit 0 and works once.
  ASSERT_NE(skewer->mpVictimButton, nullptr);
  EXPECT_EQ(skewer->mpVictimButton->mEnable, 0);
  motion(e, 44, 10, false, 1u << 0);
  skewer->move();
  EXPECT_EQ(skewer->mpVictimButton->mEnable, 1);
  EXPECT_EQ(skewer->mbEscapeWindow, 1);
  cEm20ActAtkHangingAfter::pressEscape(nullptr, 2, s32(e->mSpawnSerial), 0, 0.0f);
  EXPECT_EQ(e->mbHangEscaped, 1);
  skewer->mpVictimButton->mEnable = 0;
  skewer->move();
  EXPECT_EQ(skewer->mpVictimButton->mEnable, 0);
  p->mActionNo = 155;
  motion(e, 44, 30, false, 1u << 1);
  skewer->move();
  EXPECT_EQ(skewer->mpButton[0]->mEnable, 1);
  e->mLastAttacker = 0;
  motion(e, 44, 60, false, 1u << 2);
  skewer->move();
  EXPECT_EQ(p->mActionNo, p->mpTargetUnit.get() ? 152 : 151);
}

// The follow-up held by an action holder and dropped gives back one
// reference: the lying victim stays where it is until event bit 2.
TEST_F(Em20Hang, DroppingTheFollowUpGivesBackItsReferenceAndLeavesTheVictim) {
  JournalEm20* e = makeEnemy();
  uPlayer* p = mWorld.player(2);
  if (p->getActionTableNum() == 0) p->buildActionTable(p->getActionTable(), p->getActionCount());
  e->mpTarget = p;
  auto* skewer = start<cEm20ActAtkHangingSkewer>(e);
  ASSERT_EQ(e->mpHangTarget.get(), p);
  p->mActionNo = 155;
  e->mLastAttacker = 0;
  {
    cActionRef holder;
    holder.set(skewer);
    EXPECT_EQ(skewer->mRefCount, 1);
  }
  EXPECT_EQ(skewer->mRefCount, 0);
  EXPECT_EQ(p->mActionNo, 155) << "the victim was got up by the holder's release";
}

// The held player raises its state flag (and status 0x10) from frame 376;
// a player a partner's strike freed thanks it once it is up, another does not.
TEST_F(Em20Hang, HeldPlayerRaisesItsStateAt376AndThanksItsRescuerWhenUp) {
  JournalEm20* e = makeEnemy();
  uPlayer* p = mWorld.player(1);
  p->mLife = p->mLifeMax = 1000;
  e->mActionNo = 24;  // the hold
  cEm20ActAtkHanging_PL hang;
  hang.setOwner(p);
  hang.init(e, 0);
  hang.start();
  ASSERT_EQ(e->mbPartnerLinked, 1);
  p->mMotion[0].mState = 0;
  p->mMotion[0].mFrame = 375;
  EXPECT_EQ(hang.eventMove(), s32(cEventAct::kStateRunning));
  EXPECT_EQ(p->mbStateFlagRaised, 0);
  EXPECT_EQ(p->mStatus & 0x10u, 0u);
  p->mMotion[0].mFrame = 376;
  EXPECT_EQ(hang.eventMove(), s32(cEventAct::kStateRunning));
  EXPECT_EQ(p->mbStateFlagRaised, 1);
  EXPECT_EQ(p->mStatus & 0x10u, 0x10u);
  for (bool rescued : {false, true}) {
    p->mThanksTimer = 0;
    p->mVoiceCueKind = 7;
    p->mVoiceCueTime = 0;
    e->mActFlag = rescued ? 1 : 0;
    e->mLastAttacker = rescued ? 0 : -1;
    cEm20ActAtkHangingEscape_PL escape;
    escape.setOwner(p);
    escape.init(e, 0);
    escape.start();
    EXPECT_EQ(p->mThanksTimer, rescued ? 5.0f : 0.0f) << rescued;
    EXPECT_EQ(p->mVoiceCueKind, 7);
    p->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
    EXPECT_EQ(escape.eventMove(), s32(cEventAct::kStateFinished));
    EXPECT_EQ(p->mVoiceCueKind, rescued ? 0 : 7) << rescued;
    EXPECT_EQ(p->mVoiceCueTime, rescued ? 3.0f : 0.0f) << rescued;
  }
}

// The follow-up's blood comes once, at the centre of the weapon's node that
// touched the victim (a capsule from (10, 20, 30) to (30, 40, 50)), not at
// the victim.
TEST_F(Em20Hang, FollowUpBloodAtTheCentreOfTheTouchingNode) {
  JournalEm20* e = makeEnemy();
  uPlayer* p = mWorld.player(2);
  p->mPos = {500, 0, 500};
  e->mpTarget = p;
  inteltest::TestEnemy* weapon = mWorld.makeEnemy({0, 0, 0});
  e->mpWeapon = weapon;
  weapon->mHit.clear();
  ASSERT_TRUE(weapon->mHit.setup(weapon, 2, true));
  for (u32 n = 0; n < 2; ++n)
    ASSERT_NE(weapon->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeCapsule), nullptr);
  cHit::Node* touching = weapon->mHit.getNode(1);
  touching->setOffset(0, {10, 20, 30});
  touching->setOffset(1, {30, 40, 50});
  auto* skewer = start<cEm20ActAtkHangingSkewer>(e);
  const sNoxEffect::EffectKey blood = effecttest::keyOf(3, 0, 0x20, 10);
  effecttest::addListUnderRoot(blood);
  const auto bloodAt = [&](std::vector<ZeVector3>* out) {
    for (const uNoxEffect* e : effecttest::listedOf(blood)) out->push_back(e->mPlacePos);
  };
  for (s32 frame = 0; frame < 2; ++frame) {
    weapon->mHit.mpVictim = p;
    weapon->mHit.mpHitNode = touching;
    motion(e, 44, f32(10 + frame));
    skewer->move();
  }
  std::vector<ZeVector3> spawns;
  bloodAt(&spawns);
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0], ZeVector3(20, 30, 40));
}

}  // namespace
}  // namespace em20test
