// Rank events credited through a hit record: the player behind the hit's
// attacker gets the event, exactly as if it were given to its slot.
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace gametest {
namespace {

class GameRankHit : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    startStorySession();
    live().mProgress.mDifficulty = 1;
  }
  // Points of slot 1 after one event given through `give` on a fresh area.
  template <class Give>
  s32 pointsAfter(Give&& give) {
    mGame.reset();
    area().initRankPoints();
    give();
    return area().getRankPoints(1);
  }
  ModelRoot mRoot;
};

TEST_F(GameRankHit, TheAttackersPlayerGetsTheEventAndNothingElseDoes) {
  constexpr s32 kEvent = 2;  // an enemy hurt by a player
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_NE(player, nullptr);
  auto* other = new tuGameEnemy;
  ASSERT_TRUE(sUnit::get()->addUnit(5, other));
  other->setState(cUnit::kStateActive);

  const s32 start = pointsAfter([] {});
  const s32 direct = pointsAfter([&] { area().addRankEvent(1, kEvent); });
  ASSERT_NE(direct, start) << "the event moves the points";

  DmgInfo byPlayer;
  byPlayer.setAttacker(player);
  EXPECT_EQ(pointsAfter([&] { area().addRankEventByHit(&byPlayer, kEvent); }), direct);

  DmgInfo byOther;
  byOther.setAttacker(other);
  EXPECT_EQ(pointsAfter([&] { area().addRankEventByHit(&byOther, kEvent); }), start) << "no player behind it";
  EXPECT_EQ(pointsAfter([&] { area().addRankEventByHit(nullptr, kEvent); }), start);

  game().mPlayMode = cGameSys::kModeVersus;
  EXPECT_EQ(pointsAfter([&] { area().addRankEventByHit(&byPlayer, kEvent); }), pointsAfter([] {}))
      << "story only";
}

}  // namespace
}  // namespace gametest
