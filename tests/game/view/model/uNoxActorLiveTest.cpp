// The scene actors that stand in for live players: with the players in play
// the character classes take the live player's model, joint extension and
// montage, and the player actor shows the live player's model for a model of
// either player folder only.
#include <gtest/gtest.h>

#include "game/view/model/uNoxActorModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace {

class NoxActorLive : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mWorld.createFour(mP));
    ASSERT_NE(mP[0]->mpModel, nullptr) << "the test player set has no model";
  }
  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mP[4] = {};
};

TEST_F(NoxActorLive, TheCharacterActorTakesTheLivePlayersResources) {
  uNoxActorPL00 actor;
  EXPECT_EQ(actor.mpModel, mP[0]->mpModel);
  EXPECT_EQ(actor.getJointExResource(), mP[0]->getJointExResource());
  EXPECT_EQ(static_cast<cResource*>(actor.getMontageEx()), mP[0]->getMontageResource());
  uNoxActorPL01 other;
  EXPECT_EQ(other.mpModel, mP[1]->mpModel);
}

TEST_F(NoxActorLive, ThePlayerActorShowsTheLiveModelForThePlayerFoldersOnly) {
  struct Case {
    const char* path;
    s32 player;  // -1: the given model stays
  };
  const Case cases[] = {
      {"pawn\\pl\\pl00\\model\\pl0000", 0},
      {"pawn\\pl\\pl01\\model\\pl0100", 1},
      {"pawn\\pl\\pl02\\model\\pl0200", -1},
      {"pawn\\em\\em10\\model\\em1000", -1},
  };
  for (const Case& c : cases) {
    rModel* given = new rModel;
    given->setPath(c.path);
    {
      uNoxActorPlayer actor;
      actor.setModel(given, 1);
      const rModel* want = c.player < 0 ? given : mP[c.player]->mpModel;
      EXPECT_EQ(actor.mpModel, want) << c.path;
      actor.setModel(nullptr, 1);
    }
    given->release();
  }
}

}  // namespace
