// The player's state queries: down or dead, inactive during an event, able
// to act (partner offline only, the stage gate, uWp37), grabbable, danger by
// life and by the story windows, and placing items off and after a ride.
#include <gtest/gtest.h>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOm090d_Floor.h"
#include "game/object/uOm0912_s119Tram.h"
#include "game/object/uOm1307_Boat.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace playerquerytest {

// Puts a pad-controlled player and a computer partner, both at full life, into a game system of
// the fixture's own and checks what the player's queries answer as life, marks, story progress,
// equipment or parent change. The queries build on each other: being inactive covers being down or
// dead as well as a running event, and being able to act also looks at the partner while offline.
// The game system pointer and the event flag are global, so TearDown puts both back. Story
// progress is written straight into the live game info.
struct PlayerQuery : ::testing::Test {
  void SetUp() override {
    savedGameSys = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &gameSys;
    player = world.create(0, uPlayer::kControlPad);
    partner = world.create(1, uPlayer::kControlComputer);
    ASSERT_TRUE(player && partner);
    // A maximum of 100 lets the tests read life as a percentage, with the quarter at 25.
    for (uPlayer* p : {static_cast<uPlayer*>(player), static_cast<uPlayer*>(partner)}) {
      p->mLifeMax = 100;
      p->mLife = 100;
    }
    player->mpPartner[1] = partner;
  }
  void TearDown() override {
    // Runs after a failed assertion too, so an event flag left set cannot make the players of
    // later tests inactive.
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(0x20000000);
    sInfoMan::env().mpGameSys = savedGameSys;
  }
  cGameInfo::Progress& progress() { return sInfoMan::get()->getLiveGameInfo().mProgress; }
  cItem* equip(uPlayer* p, u32 id) { return playerrig::equipItem(p, id, 1); }
  cGameSys gameSys;
  cGameSys* savedGameSys = nullptr;
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = nullptr;
  playerrig::tPlayer* partner = nullptr;
};

TEST_F(PlayerQuery, DownOrDeadFollowsLifeDownTimeAndMarks) {
  struct Case {
    const char* name;
    s16 life;
    f32 downTimer;
    u32 status, plFlag;
    bool dead, downOrDead;
  };
  // Life 1 with time left counts as neither dead nor down, and once the time is gone it counts as
  // down but not dead. The status bit and the inactive mark work at full life and leave isDead()
  // false.
  const Case cases[] = {
      {"healthy", 100, 0.0f, 0, 0, false, false},
      {"down with time left", 1, 5.0f, 0, 0, false, false},
      {"down time run out", 1, 0.0f, 0, 0, false, true},
      {"life 0", 0, 5.0f, 0, 0, true, true},
      {"dead status bit", 100, 0.0f, 0x2, 0, false, true},
      {"inactive mark", 100, 0.0f, 0, 0x2, false, true},
  };
  // The four inputs are written on each pass, so no case inherits a mark from the one before.
  for (const Case& c : cases) {
    player->mLife = c.life;
    player->mDownTimer = c.downTimer;
    player->mStatus = c.status;
    player->mPlFlag = c.plFlag;
    EXPECT_EQ(player->isDead(), c.dead) << c.name;
    EXPECT_EQ(player->isDownOrDead(), c.downOrDead) << c.name;
    EXPECT_EQ(player->isInactive(), c.downOrDead) << c.name;
  }
}

TEST_F(PlayerQuery, EveryPlayerIsInactiveWhileAnEventRuns) {
  ASSERT_FALSE(player->isInactive());
  cNoxMainState::get()->setStatusFlag(0x20000000);
  EXPECT_TRUE(player->isInactive());
  EXPECT_TRUE(partner->isInactive());
  // The event affects isInactive() alone, so the two queries cannot stand in for each other.
  EXPECT_FALSE(player->isDownOrDead());
}

TEST_F(PlayerQuery, AbleToActAsksThePartnerOnlyOffline) {
  EXPECT_TRUE(player->isAbleToAct());
  partner->mLife = 0;
  EXPECT_FALSE(player->isAbleToAct());
  // The partner is still at life 0 here. Going online is what changes the answer.
  gameSys.mOnline = 1;
  EXPECT_TRUE(player->isAbleToAct());
  // A down partner (life 1) is not dead.
  gameSys.mOnline = 0;
  partner->mLife = 1;
  EXPECT_TRUE(player->isAbleToAct());
  // Life 1 was enough for the partner, but for the player itself it already fails the four
  // queries, the same as life 0.
  for (s16 life : {s16(1), s16(0)}) {
    player->mLife = life;
    EXPECT_FALSE(player->isAbleToAct()) << life;
    EXPECT_FALSE(player->isAbleToActInStage()) << life;
    EXPECT_FALSE(player->isAbleToActExceptWp37()) << life;
    EXPECT_FALSE(player->isGrabbableByEnemy()) << life;
  }
  player->mLife = 100;
  // This byte blocks acting by itself, with life back at 100.
  player->mDownByte = 1;
  EXPECT_FALSE(player->isAbleToAct());
  EXPECT_FALSE(player->isGrabbableByEnemy());
}

TEST_F(PlayerQuery, StageGateOpensPastProgress1159) {
  struct Case {
    s32 stage, progress;
    bool able;
  };
  // Stages 100 and 105 are closed at progress 1159, and 105 opens at 1160. Stage 99 is open even
  // at progress 0.
  const Case cases[] = {{99, 0, true}, {100, 1159, false}, {105, 1159, false}, {105, 1160, true}, {300, 5000, true}};
  for (const Case& c : cases) {
    progress().mStage = c.stage;
    progress().mProgress = c.progress;
    EXPECT_EQ(player->isAbleToActInStage(), c.able) << c.stage << " " << c.progress;
  }
}

TEST_F(PlayerQuery, GrabbableUnlessHoldingTheLamp) {
  EXPECT_TRUE(player->isGrabbableByEnemy());
  cItem* lamp = equip(player, 0x130);
  EXPECT_FALSE(player->isGrabbableByEnemy());
  // The id is changed in place, so the item stays equipped and the id alone decides the answer.
  lamp->Id = 0x131;
  EXPECT_TRUE(player->isGrabbableByEnemy());
}

TEST_F(PlayerQuery, DangerAtAQuarterOfLifeAndInTheStoryWindows) {
  struct Case {
    s16 life;
    u8 dangerByte, downByte;
    bool danger;
  };
  // The limit is included: 25 of 100 is danger and 26 is not. The last two rows show that either
  // byte is enough at full life.
  const Case cases[] = {{26, 0, 0, false}, {25, 0, 0, true}, {2, 0, 0, true}, {1, 0, 0, true},
                        {100, 1, 0, true}, {100, 0, 1, true}};
  // Progress 0 lies outside the story windows. Inside one, the life 26 case would report danger as
  // well.
  progress().mProgress = 0;
  for (const Case& c : cases) {
    player->mLife = c.life;
    player->mDangerByte = c.dangerByte;
    player->mDownByte = c.downByte;
    EXPECT_EQ(player->isInDangerState(), c.danger) << c.life;
  }
  player->mLife = 100;
  player->mDangerByte = 0;
  player->mDownByte = 0;
  // Life is full and both bytes are clear, so the danger can come from the story window alone. The
  // switch set next turns it off again.
  progress().mProgress = 11610;
  EXPECT_TRUE(player->isInDangerState());
  player->mbStoryDangerOff = 1;
  EXPECT_FALSE(player->isStoryDanger());
  EXPECT_FALSE(player->isInDangerState());
}

TEST_F(PlayerQuery, SecondStoryWindowIsForCharacterZerosFirstCostumeOnly) {
  struct Case {
    u32 kind;
    s32 progress;
    bool danger;
  };
  // The first window runs from 11600 to 11619 and holds for the other characters and costumes
  // listed. The second runs from 11626 to 11634 and needs kind 0x01000000 exactly: changing the
  // low byte or the one above it gives false.
  const Case cases[] = {
      {0x01000000, 11599, false}, {0x01000000, 11600, true},  {0x01000000, 11619, true},
      {0x01000000, 11620, false}, {0x01000000, 11626, true},  {0x01000000, 11634, true},
      {0x01000000, 11635, false}, {0x01000001, 11630, false}, {0x01000100, 11630, false},
      {0x01000100, 11605, true},  {0x01000307, 11619, true},  {0x01000080, 11626, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uPlayer::isStoryDangerProgress(c.kind, c.progress), c.danger) << std::hex << c.kind << std::dec << " "
                                                                           << c.progress;
  // The rig's player is character 0, costume 0x80.
  progress().mProgress = 11630;
  // 11630 is inside the second window, but costume 0x80 is not the first one, so the answer is no.
  EXPECT_FALSE(player->isStoryDanger());
}

TEST_F(PlayerQuery, PlacingIsRefusedInCoverAndOnARideAndForASecondAfter) {
  equip(player, 0x211);
  EXPECT_TRUE(player->canPlaceItem(cItemManager::kSelectEquip1));
  // Each bit refuses on its own, without the others.
  for (u32 bit : {0x10u, 0x100u, 0x400u}) {
    player->mState = bit;
    EXPECT_FALSE(player->canPlaceItem(cItemManager::kSelectEquip1)) << bit;
  }
  // Cleared so that the empty slot is the only reason left for the next refusal.
  player->mState = 0;
  EXPECT_FALSE(player->canPlaceItem(8)) << "an empty slot";

  uOm0912_s119Tram tram;
  uOm1307_Boat boat;
  uOm090d_Floor floor;
  uCoord* rides[] = {&tram, &boat, &floor};
  for (uCoord* ride : rides) {
    const char* name = ride->getDTI()->getName();
    player->setParentUnit(ride);
    // Zeroed first, so the 1.0 found below must have been set by this query.
    player->mItemPlaceBlockTimer = 0.0f;
    // The query has a side effect: asking while on a ride sets the block timer to 1.0, which goes
    // on refusing after the player has left.
    EXPECT_FALSE(player->canPlaceItem(cItemManager::kSelectEquip1)) << name;
    EXPECT_FLOAT_EQ(player->mItemPlaceBlockTimer, 1.0f) << name;
    player->setParentUnit(nullptr);
    EXPECT_FALSE(player->canPlaceItem(cItemManager::kSelectEquip1)) << "just off " << name;
    // Stands in for the second passing, since nothing in this loop counts the timer down.
    player->mItemPlaceBlockTimer = 0.0f;
    EXPECT_TRUE(player->canPlaceItem(cItemManager::kSelectEquip1)) << name;
  }
  // Any other parent does not block.
  player->setParentUnit(partner);
  // The timer is 0 from the last pass of the loop, so the answer depends on the parent alone.
  EXPECT_TRUE(player->canPlaceItem(cItemManager::kSelectEquip1));
  player->setParentUnit(nullptr);
}

TEST_F(PlayerQuery, OnlyTheTwoPlaceableItemsArePlaced) {
  cItem* e = equip(player, 0x10A);
  // 0x10A is 266, the item whose number in the stage is limited, so placing it follows that
  // limit's answer.
  EXPECT_EQ(player->canPlaceItem(cItemManager::kSelectEquip1), player->isBelowItem266Limit());
  EXPECT_TRUE(player->canPlaceItem(cItemManager::kSelectEquip1)) << "no 266 units in the stage";
  e->Id = 0x105;
  EXPECT_FALSE(player->canPlaceItem(cItemManager::kSelectEquip1));
}

}  // namespace playerquerytest
