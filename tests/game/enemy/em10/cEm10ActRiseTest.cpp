// The common humanoid enemy's rise: the down time by level and seed, none
// after a lying hit or from a rise cut short, the finishing prompts (not for
// uEm13, uEm23 and uEm24), the lying flags and the follow-up count.
#include <gtest/gtest.h>

#include "game/enemy/em10/cEm10ActRise.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

TEST(DownTime, ByLevelAndSeed) {
  const struct {
    s32 mLevel;
    u32 mSeed;
    f32 mTime;
  } cases[] = {{4, 8, 5.0f}, {8, 4, 2.5f}, {10, 5, 2.0f}, {0, 0, 3.0f}, {0, 5, 6.0f}, {9, 2, 4.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(em10::getDownTime(c.mLevel, c.mSeed), c.mTime) << c.mLevel << " " << c.mSeed;
}

using Rise = Em10ActionTest;

TEST_F(Rise, StartsLyingWithPromptsAndADownTime) {
  JournalEm10* e = makeEnemy();
  e->mpTarget = mWorld.player(0);  // level 0
  e->mUnitSeed = 5;
  auto* rise = start<cEm10ActRiseFaceDown>(e);
  EXPECT_FLOAT_EQ(rise->mDownTime, 6.0f);
  EXPECT_EQ(e->mbLying, 1);
  EXPECT_EQ(e->mActFlag, 0x28u);
  EXPECT_EQ(e->mFollowUpCount, 1);
  EXPECT_TRUE(e->mObjAdj.mbSleep);
  EXPECT_FALSE(e->mFootAdjust);
  for (s32 slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(e->mActButtonOn[slot], 1) << slot;
    EXPECT_EQ(e->mActButtonArt[slot], 78);
  }
  rise->end();
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(e->mActButtonOn[slot], 0) << "closed by the end";
  // Started again while still lying: up at once, the bit used up.
  rise->start();
  EXPECT_EQ(rise->mDownTime, 0.0f);
  EXPECT_EQ(e->mbLying, 0);
  rise->end();
  // After the lying hit: no down time either.
  e->mActionPrev = 131;
  rise->start();
  EXPECT_EQ(rise->mDownTime, 0.0f);
  EXPECT_EQ(e->mbLying, 1);
  rise->end();
}

TEST_F(Rise, SomeKindsGetNoPrompt) {
  const ZeDTI* kinds[] = {&uEm13::DTI, &uEm23::DTI, &uEm24::DTI};
  for (const ZeDTI* dti : kinds) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(dti, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->mpTarget = mWorld.player(0);
    start<cEm10ActRiseFaceUp>(e);
    EXPECT_EQ(e->mActButtonOn[0], 0) << dti->getName();
    EXPECT_EQ(e->mActFlag, 0x8u);
  }
}

}  // namespace
}  // namespace em10test
