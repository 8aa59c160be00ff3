// The scripted enemy brain: queued requests one per think with the local
// flag and a seeded random word, chain rules on a done action, and the
// factories' attach.
#include <gtest/gtest.h>

#include "game/enemy/intel/uEmIntelScripted.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace uEmIntelScriptedTest {

using inteltest::IntelTestWorld;
using inteltest::TestEnemy;

// An enemy at the origin with its scripted brain attached, active and initialised. The tests count
// on the very first move() after this to act, with no start-up pause to run out.
class EmIntelScripted : public ::testing::Test {
protected:
  void SetUp() override {
    mEnemy = mWorld.makeEnemy({0, 0, 0});
    mIntel = uIntel::create<uEmIntelScripted>(mEnemy);
    // A fatal failure in SetUp keeps the test body from running, so no test meets a null mIntel.
    ASSERT_NE(mIntel, nullptr);
    mEnemy->setIntel(mIntel);
    mIntel->setState(cUnit::kStateActive);
    mIntel->init();
  }
  IntelTestWorld mWorld;
  TestEnemy* mEnemy = nullptr;
  uEmIntelScripted* mIntel = nullptr;
};

TEST_F(EmIntelScripted, IssuesQueuedRequestsOnePerThinkWithSeededRandomWords) {
  mIntel->seedRandom(7);
  ASSERT_TRUE(mIntel->pushRequest(11));
  ASSERT_TRUE(mIntel->pushRequest(5));
  // xorshift (13, 17, 5) from 7, worked by hand.
  u32 x = 7;
  // Captured by reference, so the second call goes on from the first word. From 7, the first shift
  // gives 0xE007, the shift right by 17 changes nothing and the last gives 0x1CE0E7, the word the
  // first request must carry.
  auto step = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  const u32 first = step();
  const u32 second = step();
  mIntel->move();
  ASSERT_EQ(mEnemy->mRequests.size(), 1u);
  mIntel->move();
  mIntel->move();  // nothing queued, no rule: nothing
  ASSERT_EQ(mEnemy->mRequests.size(), 2u);
  EXPECT_EQ(mEnemy->mRequests[0].mAction, 11);
  EXPECT_EQ(mEnemy->mRequests[0].mRandom, first);
  EXPECT_EQ(mEnemy->mRequests[0].mFlags, u32(uPawn::kNetFlagLocal));
  EXPECT_EQ(mEnemy->mRequests[1].mAction, 5);
  EXPECT_EQ(mEnemy->mRequests[1].mRandom, second);
  EXPECT_EQ(mIntel->getIssuedCount(), 2u);
}

TEST_F(EmIntelScripted, ChainRuleFiresOnlyWhenThatActionIsDone) {
  ASSERT_TRUE(mIntel->addChainRule(12, 14));
  ASSERT_TRUE(mIntel->addChainRule(12, 15));  // replaces
  // The rule's action, but not done yet: the match alone must not fire while mbActEnd is unset.
  mEnemy->mActionNo = 12;
  mIntel->move();
  EXPECT_TRUE(mEnemy->mRequests.empty());
  mEnemy->mbActEnd = 1;
  mEnemy->mActionNo = 13;
  mIntel->move();
  EXPECT_TRUE(mEnemy->mRequests.empty());
  mEnemy->mActionNo = 12;
  mIntel->move();
  // One request and not two: the second rule took the place of 14 instead of standing beside it.
  ASSERT_EQ(mEnemy->mRequests.size(), 1u);
  EXPECT_EQ(mEnemy->mRequests[0].mAction, 15);
}

TEST_F(EmIntelScripted, FullQueueRefusesAndSharedOwnerSendsWithoutLocalFlag) {
  for (u32 i = 0; i < uEmIntelScripted::kQueueMax; ++i) ASSERT_TRUE(mIntel->pushRequest(s32(i)));
  EXPECT_FALSE(mIntel->pushRequest(99));
  mEnemy->mNetShared = 1;
  mIntel->move();
  ASSERT_EQ(mEnemy->mRequests.size(), 1u);
  EXPECT_EQ(mEnemy->mRequests[0].mFlags, 0u);
  // Requests are still queued here, so the unchanged count shows that a stopped owner holds them
  // back.
  mEnemy->mbStopped = true;
  mIntel->move();
  EXPECT_EQ(mEnemy->mRequests.size(), 1u);
}

TEST(EmIntelScriptedFactory, NullEnemyGivesNoIntel) {
  EXPECT_EQ(uIntel::create<uEmIntelScripted>(nullptr), nullptr);
}

}  // namespace uEmIntelScriptedTest
