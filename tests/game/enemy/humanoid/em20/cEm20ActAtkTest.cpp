// The heavy enemy 20's swings, staggers and deaths: the side swing's growing
// push-out, the combo that ends early after touching a player, the catch's
// slot group, the follow-up buttons with the skip bits, and the deaths by
// game mode and time.
#include <gtest/gtest.h>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/model/uChainEx.h"
#include "tests/game/enemy/humanoid/em20/Em20TestSupport.h"

namespace em20test {
namespace {

class Em20Atk : public Em20ActionTest {
protected:
  static void setGameMode(s32 mode) {
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->mPlayMode = mode;
  }
};

TEST_F(Em20Atk, SideSwingPushOutGrowsToItsLimitAndIsResetAfter) {
  JournalEm20* e = makeEnemy();
  auto* swing = start<cEm20ActAtkYoko>(e);
  EXPECT_EQ(e->mPlayed.back().mIndex, 36);
  EXPECT_EQ(e->mPlayed.back().mBlend, 30.0f);
  const struct {
    s32 mFrames;
    f32 mRadius;
  } marks[] = {{1, 70.2f}, {200, 110.0f}, {400, 150.0f}, {450, 150.0f}};
  s32 done = 0;
  for (const auto& m : marks) {
    for (; done < m.mFrames; ++done) {
      motion(e, 36, f32(done % 100));
      swing->move();
    }
    EXPECT_NEAR(e->mScrAdj.mRadius, m.mRadius, 1e-2f) << m.mFrames;  // 0.2 a frame in single precision
    EXPECT_EQ(e->mScrAdj.mOfs, ZeVector3(0, 0, 30));
  }
  swing->end();
  EXPECT_EQ(e->mScrAdj.mRadius, 70.0f);
  EXPECT_EQ(e->mScrAdj.mOfs, ZeVector3(0, 0, 0));
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
}

// A touch seen in a frame counts from the next frame's checks: touching
// before frame 150 ends at 150 with motion 34, touching only between 150
// and 220 ends at 220 with motion 35 from frame 210.
TEST_F(Em20Atk, ComboFourEndsEarlyAfterTouchingALivePlayer) {
  const struct {
    f32 mTouchAt;  // -1 never
    s32 mEndMotion;
    f32 mEndFrame;
    f32 mStartFrame;
  } cases[] = {{100, 34, 150, 0}, {160, 35, 220, 210}, {-1, 34, 300, 0}};
  for (const auto& c : cases) {
    JournalEm20* e = makeEnemy();
    inteltest::TestEnemy* weapon = mWorld.makeEnemy({0, 0, 0});
    e->mpWeapon = weapon;
    auto* combo = start<cEm20ActAtkCombo4>(e);
    motion(e, 32, 40, true);
    combo->move();
    ASSERT_EQ(combo->step(), 1);
    EXPECT_EQ(e->mPlayed.back().mIndex, 33);
    f32 endedAt = -1;
    for (f32 f = 1; f <= 300 && endedAt < 0; f += 1) {
      motion(e, 33, f, f == 300);
      if (c.mTouchAt >= 0 && f == c.mTouchAt) {
        weapon->mHit.mpVictim = mWorld.player(0);
      }
      combo->move();
      if (combo->step() == 4) endedAt = f;
    }
    EXPECT_EQ(endedAt, c.mEndFrame) << c.mTouchAt;
    EXPECT_EQ(e->mPlayed.back().mIndex, c.mEndMotion) << c.mTouchAt;
    EXPECT_EQ(e->mPlayed.back().mFrame, c.mStartFrame) << c.mTouchAt;
  }
}

TEST_F(Em20Atk, CatchSwitchesTheGroupOfTheTargetsSlotOnTheOwnHitSet) {
  const struct {
    s32 mSlot;  // -1: the target is no player
    s32 mGroup;
  } cases[] = {{0, 8}, {1, 9}, {3, 11}, {-1, -1}};
  for (const auto& c : cases) {
    JournalEm20* e = makeEnemy();
    e->mpTarget = c.mSlot >= 0 ? static_cast<uPawn*>(mWorld.player(c.mSlot)) : mWorld.makeEnemy({0, 0, 100});
    EXPECT_EQ(cEm20Action::getCatchGroup(e->mpTarget.get()), c.mGroup) << c.mSlot;
    auto* katch = start<cEm20ActAtkCatch>(e);
    EXPECT_EQ(e->mPlayed.back().mIndex, 42);
    EXPECT_EQ(e->mPlayed.back().mBlend, 40.0f);
    motion(e, 42, 60, true, cEm20Action::kEventAttack);
    katch->move();
    EXPECT_EQ(e->mbActEnd, 1);
  }
}

// The strike buttons' zone follows the enemy's place: it stands about an
// enemy away from the origin, not at twice its place.
TEST_F(Em20Atk, TheStrikeZoneStandsAboutAPlacedEnemy) {
  JournalEm20* e = makeEnemy();
  e->mPos = ZeVector3(600, 0, -400);
  auto* dmg = start<cEm20ActDmg>(e, 31);
  ASSERT_NE(dmg->mpZone, nullptr);
  dmg->mpZone->update();
  EXPECT_TRUE(dmg->mpZone->isPointInside(ZeVector3(600, 40, -400), 0.0f));
  EXPECT_TRUE(dmg->mpZone->isPointInside(ZeVector3(790, 40, -400), 0.0f)) << "near its edge";
  EXPECT_FALSE(dmg->mpZone->isPointInside(ZeVector3(810, 40, -400), 0.0f)) << "past its edge";
  dmg->end();
}

TEST_F(Em20Atk, StrikeButtonsSkipAPlayerOnceAndClearItsBit) {
  sActionButton* buttons = sActionButton::get();
  ASSERT_NE(buttons, nullptr);
  JournalEm20* e = makeEnemy();
  e->mButtonSkip = 0x4 | 0x1;  // slot 1 skips; the stuck-weapon bit stays
  const u32 before = buttons->getRequestCount();
  auto* dmg = start<cEm20ActDmg>(e, 31);
  EXPECT_EQ(e->mPlayed.back().mIndex, 50);
  const bool offered[4] = {true, false, true, true};
  for (s32 slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(dmg->mpButton[slot] != nullptr, offered[slot]) << slot;
    EXPECT_EQ(e->mActButtonOn[slot], offered[slot] ? 1 : 0) << slot;
    EXPECT_EQ(e->mActButtonArt[slot], offered[slot] ? 73 : uEnemy::kNoButtonArt) << slot;
  }
  EXPECT_EQ(buttons->getRequestCount(), before + 3);
  EXPECT_NE(dmg->mpZone, nullptr);
  EXPECT_EQ(e->mButtonSkip, 0x1u);
  EXPECT_EQ(e->mActFlag & 0x2001u, 0x2001u);
  dmg->move();
  for (s32 slot : {0, 2, 3}) EXPECT_EQ(dmg->mpButton[slot]->mEnable, 1) << slot;
  dmg->end();
  EXPECT_EQ(buttons->getRequestCount(), before);
  EXPECT_EQ(dmg->mpZone, nullptr);
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(e->mActButtonOn[slot], 0);

  // The kneel-down offers every present player its own button; Dmg 29 none.
  JournalEm20* k = makeEnemy();
  k->mButtonSkip = 0x4;
  auto* kneel = start<cEm20ActDmgKneelDown>(k);
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_NE(kneel->mpButton[slot], nullptr) << slot;
  EXPECT_EQ(k->mActButtonArt[1], 11);
  EXPECT_EQ(k->mButtonSkip, 0x4u);
  kneel->end();
  auto* plain = start<cEm20ActDmg>(makeEnemy(), 29);
  for (cActionButton* b : plain->mpButton) EXPECT_EQ(b, nullptr);
}

TEST_F(Em20Atk, DieLeavesTheBodyInTheStoryAndVanishesElsewhere) {
  for (s32 mode : {cGameSys::kModeStory, cGameSys::kModeVersus}) {
    setGameMode(mode);
    JournalEm20* e = makeEnemy();
    auto* die = start<cEm20ActDie>(e);
    EXPECT_EQ(e->mActFlag & 2u, 2u);
    motion(e, 48, 90, true);
    die->move();
    EXPECT_EQ(die->step(), 1);
    motion(e, 48, 90, true);
    die->move();
    if (mode == cGameSys::kModeStory) {
      EXPECT_EQ(e->mbActEnd, 1);
      EXPECT_TRUE(e->isDraw());
      EXPECT_EQ(e->mbDeathEnd, 0);
      continue;
    }
    EXPECT_EQ(e->mbActEnd, 0);
    die->move();
    EXPECT_FALSE(e->isDraw());
    s32 frames = 0;
    while (!e->mbDeathEnd && frames < 200) {
      die->move();
      ++frames;
    }
    EXPECT_NEAR(frames, 90, 1);  // 3 seconds of 30 frames
  }
  setGameMode(cGameSys::kModeStory);
}

TEST_F(Em20Atk, DieIceRemovesTheUnitAfterTwoSecondsOfEnemyTime) {
  for (f32 stepSize : {1.0f, 2.0f}) {
    setStep(stepSize);
    JournalEm20* e = makeEnemy();
    uChainEx chain;
    e->mpChain = &chain;
    auto* ice = start<cEm20ActDieIce>(e);
    // The chain stops moving and drawing at once.
    EXPECT_EQ(chain.mFlags & (cUnit::kFlagMove | cUnit::kFlagTrans), 0u);
    e->mpChain.clear();
    s32 frames = 0;
    while (!e->mbDeathEnd && frames < 200) {
      ice->move();
      ++frames;
    }
    // 0.5 + 0.5 + 1.0 seconds, then the removal the frame after the drop.
    EXPECT_GE(f32(frames) * stepSize, 60.0f) << stepSize;
    EXPECT_LE(f32(frames) * stepSize, 60.0f + 3.0f * stepSize) << stepSize;
    EXPECT_FALSE(e->isDraw());
    EXPECT_EQ(e->mFrozenLooks, 1);
  }
}

}  // namespace
}  // namespace em20test
