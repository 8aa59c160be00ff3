// A thrown enemy weapon that lands has missed: the enemy that threw it gives
// its live target player rank event 6, once.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace {

using em10test::Em10ActionTest;

// A story game with all four slots in play, where rank events count.
class ThrownMiss : public Em10ActionTest {
protected:
  void SetUp() override {
    cGameSys* game = sInfoMan::env().mpGameSys;
    ASSERT_NE(game, nullptr);
    game->mPlayMode = cGameSys::kModeStory;
    game->mActiveMask = 0xF;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100;
    mpArea = std::make_unique<aGame>();
    mpArea->initRankPoints();
  }
  void TearDown() override { mpArea.reset(); }
  std::unique_ptr<aGame> mpArea;
  uWp50* throwFrom(uPawn* thrower) {
    auto* w = new uWp50;
    mWeapons.emplace_back(w);
    w->setState(cUnit::kStateActive);
    w->setParentWork(thrower);
    w->mbThrown = true;
    w->mParabola.mbLanding = true;
    return w;
  }
};

TEST_F(ThrownMiss, ALandingGivesTheTargetPlayerRankEventSixOnce) {
  auto* e = makeEnemy();
  e->mpTarget = mWorld.player(1);
  uWp50* w = throwFrom(e);
  const s32 before = mWorld.getRankPoints(1);
  uWeapon::stepThrownStrike(w);
  const s32 after = mWorld.getRankPoints(1);
  EXPECT_GT(after, before);
  EXPECT_EQ(mWorld.getRankPoints(0), before) << "every slot starts alike; only the target's moves";
  EXPECT_EQ(w->mbEraseRequest, 1);
  uWeapon::stepThrownStrike(w);
  EXPECT_EQ(mWorld.getRankPoints(1), after) << "a weapon waiting for its erase counts once";
}

TEST_F(ThrownMiss, NoEventWithoutAnEnemyTargetingALivePlayer) {
  const s32 start = mWorld.getRankPoints(0);
  auto* noTarget = makeEnemy();
  auto* atEnemy = makeEnemy();
  atEnemy->mpTarget = noTarget;
  auto* gone = makeEnemy();
  gone->mpTarget = mWorld.player(2);
  gone->setState(cUnit::kStateKill);
  for (uPawn* thrower : {static_cast<uPawn*>(noTarget), static_cast<uPawn*>(atEnemy), static_cast<uPawn*>(gone),
                         static_cast<uPawn*>(mWorld.player(3))}) {
    uWeapon::stepThrownStrike(throwFrom(thrower));
  }
  uWeapon::stepThrownStrike(throwFrom(nullptr));
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(mWorld.getRankPoints(slot), start) << slot;
}

// A charge destroyed in an enemy-10's hands leaves them: the enemy forgets
// it and it bursts 60 above the enemy.
TEST_F(ThrownMiss, ADestroyedChargeLeavesTheEnemysHands) {
  auto* e = makeEnemy({100, 0, 50});
  auto* c = new uWp5a;
  mWeapons.emplace_back(c);
  c->setState(cUnit::kStateActive);
  c->setParent(e, -1);
  e->mpWeapon = c;
  c->mStatus = uWp5a::kStatusDestroyed;
  c->moveActive();
  EXPECT_EQ(e->mpWeapon.get(), nullptr);
  EXPECT_EQ(c->mPos.x, 100.0f);
  EXPECT_EQ(c->mPos.y, 60.0f);
  EXPECT_EQ(c->mPos.z, 50.0f);
  EXPECT_EQ(c->mPrevPos.y, 60.0f);
  EXPECT_EQ(c->mbEraseRequest, 1);
}

}  // namespace
